/*
 * Writes the report as JSON by appending to one string in a fixed order. AppendName and
 * AppendTextOrNull write no commas between fields, so RunReportJson places them; AppendCause
 * brings its own leading comma. Unknown texts become null and keep their keys, while reason and
 * cause are left out when there is nothing to tell.
 */
#include "cli/run_report.h"

#include "frontend/trace.h"

namespace zeltar {

namespace {

void AppendName(std::string& out, const char* name) {
    AppendJsonString(out, name);
    out += ':';
}

void AppendTextOrNull(std::string& out, const char* name, const std::string& text) {
    AppendName(out, name);
    if (text.empty()) {
        out += "null";
    } else {
        AppendJsonString(out, text);
    }
}

void AppendCause(std::string& out, const FailureCause& cause) {
    // The fields start with a comma, which would be wrong right after the opening brace, so they
    // are collected apart first. Appending from index 1 needs at least one character here: an
    // empty string would throw std::out_of_range.
    std::string fields;
    AppendCauseFields(fields, cause);
    out += ",\"cause\":{";
    out.append(fields, 1, std::string::npos);  // without the first field's comma
    out += ",\"line\":";
    AppendJsonString(out, CauseLine(cause));
    out += '}';
}

}  // namespace

std::string RunReportJson(const RunReport& report) {
    std::string out = "{";
    AppendName(out, "status");
    AppendJsonString(out, report.status);
    out += ",\"exit_code\":" + std::to_string(report.exitCode) + ',';
    AppendTextOrNull(out, "screen", report.screen);
    out += ",\"mouse\":{";
    AppendName(out, "mode");
    AppendJsonString(out, report.mouseMode);
    out += ',';
    AppendTextOrNull(out, "model_code", report.modelCode);
    out += ',';
    AppendTextOrNull(out, "version_before", report.versionBefore);
    out += ',';
    AppendTextOrNull(out, "version_after", report.versionAfter);
    out += "},\"package\":{";
    AppendTextOrNull(out, "file", report.packageFile);
    out += ',';
    AppendTextOrNull(out, "version", report.packageVersion);
    out += '}';
    if (!report.reason.empty()) {
        out += ',';
        AppendName(out, "reason");
        AppendJsonString(out, report.reason);
    }
    if (report.cause.Present()) AppendCause(out, report.cause);
    out += '}';
    return out;
}

}  // namespace zeltar
