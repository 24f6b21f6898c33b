#pragma once
// The fault campaign's cases: for each model family a full update, and for
// each exchange of that update (every feature send and read, from the first
// query to the version read on screen 09) each fault that can strike it.
#include <string>
#include <vector>

namespace zeltar::campaign {

// A family of mice: the model code picks the report ids and which blocks
// are read back; the package is made with this many blocks.
struct Family {
    const char* name;
    const char* modelCode;
    int blocks;
};

enum class Direction { Send, Read };

// One feature transfer of a clean update, numbered as the simulated mouse
// counts its exchanges (from 1).
struct Exchange {
    int number = 0;
    Direction direction = Direction::Send;
    std::string what;  // e.g. "send: write block 21"
    // What the transfer carries, for the faults that strike one command only.
    bool answersEcho = false;
    int readBackBlock = -1;  // the block number of a read-back's answer
};

// A fault kind: the profile lines that make the mouse show it at an
// exchange, or empty text when it cannot strike that exchange.
struct FaultKind {
    const char* name;
    std::string (*faultsAt)(const Exchange& exchange);
    // When a mouse that went away comes back: never in the same run for an
    // unplug, a moment later for a power loss.
    int replugDelayMs = -1;
};

const std::vector<Family>& Families();
const std::vector<FaultKind>& FaultKinds();

// The exchanges of a clean run, from its trace (JSON Lines).
std::vector<Exchange> ExchangesOfTrace(const std::string& traceText);

struct Case {
    const Family* family;
    const FaultKind* kind;
    Exchange exchange;
    std::string faults;  // the profile's [Faults] lines
};

// Every case of the families; with sample N > 1 only every N-th exchange
// of each family (the first and the last always).
std::vector<Case> CasesOf(const Family& family, const std::vector<Exchange>& exchanges, int sample);

}  // namespace zeltar::campaign
