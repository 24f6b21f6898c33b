#!/usr/bin/env python3
"""Writes the CycloneDX bill of materials (JSON) of one release artifact.

    make_sbom.py deb  PACKAGE.deb  --out FILE [--skin-description skin.json]
    make_sbom.py zip  PRODUCT.zip  --out FILE [--skin-description skin.json]
                      [--objdump x86_64-w64-mingw32-objdump --compiler x86_64-w64-mingw32-g++-posix]

It lists what the artifact ships (every file, with its SHA-256), what its
programs link: for the Debian package the system libraries (GTK, GLib, the
C++ runtime...) that its ELF programs need, as the Debian packages and
versions of the build machine; for the ZIP the mingw-w64 runtime archives
linked statically into the executables and the Windows DLLs they import;
and the fonts drawn into the skin images. The same artifact on the same
machine gives the same bytes: the time is SOURCE_DATE_EPOCH and the serial
number derives from the artifact's hash.
"""
import argparse
import datetime
import hashlib
import io
import json
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import uuid
import zipfile

SUPPLIER = {"name": "Varnel"}
# The runtime pieces a static mingw-w64 link takes in (-static, posix threads).
MINGW_STATIC_PIECES = ("libstdc++.a", "libgcc.a", "libgcc_eh.a", "libwinpthread.a",
                       "libmingw32.a", "libmingwex.a", "libmsvcrt.a", "crt2.o")
SERIAL_NAMESPACE = uuid.UUID("6f1d8c2e-4b0a-5e53-9b7d-3a52c1e0a7f4")


def sha256(data):
    return [{"alg": "SHA-256", "content": hashlib.sha256(data).hexdigest()}]


def run(command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def debian_package_of(path):
    """The installed Debian package that owns path, and its version."""
    candidates = [path, os.path.realpath(path)]
    # Merged /usr: dpkg may know a library under /lib or under /usr/lib.
    for candidate in list(candidates):
        if candidate.startswith("/usr/lib/"):
            candidates.append(candidate[len("/usr"):])
        elif candidate.startswith("/lib/"):
            candidates.append("/usr" + candidate)
    for candidate in candidates:
        found = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        if found.returncode == 0:
            package = found.stdout.split(":", 1)[0].strip()
            version = run(["dpkg-query", "-W", "-f=${Version}", package]).strip()
            arch = run(["dpkg-query", "-W", "-f=${Architecture}", package]).strip()
            return package, version, arch
    raise SystemExit(f"make_sbom: no installed Debian package owns {path}")


def debian_component(package, version, arch, kind, description, extra=None):
    purl = f"pkg:deb/debian/{package}@{version.replace('+', '%2B').replace(':', '%3A')}?arch={arch}"
    component = {"type": kind, "bom-ref": purl, "name": package, "version": version,
                 "purl": purl, "description": description}
    component.update(extra or {})
    return component


def file_component(name, data, description=None):
    component = {"type": "file", "bom-ref": f"file:{name}", "name": name, "hashes": sha256(data)}
    if description:
        component["description"] = description
    return component


def skin_font_components(description_path):
    """The font files the skin images were drawn with, as skingen picks them."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(description_path)))
    from skin_fonts import FontBook, WEIGHTS
    with open(description_path, encoding="utf-8") as source:
        families = json.load(source)["fonts"]
    book = FontBook(families)
    components = []
    for path in sorted({book._paths[weight] for weight in WEIGHTS}):
        package, version, arch = debian_package_of(path)
        with open(path, "rb") as font:
            digest = sha256(font.read())
        components.append(debian_component(
            package, version, arch, "file",
            f"the font {os.path.basename(path)} ({book.family}), drawn into the skin images",
            {"bom-ref": f"font:{os.path.basename(path)}", "name": os.path.basename(path),
             "hashes": digest}))
    return components


def elf_needed(path):
    return re.findall(r"^\s*NEEDED\s+(\S+)", run(["objdump", "-p", path]), re.M)


def library_path(soname):
    for line in run(["ldconfig", "-p"]).splitlines():
        match = re.match(rf"\s*{re.escape(soname)} \(([^)]*)\) => (\S+)", line)
        if match and "x86-64" in match.group(1):
            return match.group(2)
    raise SystemExit(f"make_sbom: the library {soname} is not installed")


def deb_contents(path):
    """Every regular file of the package: name and bytes, and the ELF ones' names."""
    tar_bytes = subprocess.run(["dpkg-deb", "--fsys-tarfile", path], check=True, capture_output=True).stdout
    files = {}
    with tarfile.open(fileobj=io.BytesIO(tar_bytes)) as tar:
        for member in tar.getmembers():
            if member.isfile():
                files[member.name.lstrip(".")] = tar.extractfile(member).read()
    return files


def describe_deb(path, args):
    files = deb_contents(path)
    components, links = [], {}
    with tempfile.TemporaryDirectory() as work:
        for name, data in sorted(files.items()):
            if not data.startswith(b"\x7fELF"):
                components.append(file_component(name, data))
                continue
            program = os.path.join(work, os.path.basename(name))
            with open(program, "wb") as out:
                out.write(data)
            components.append(dict(file_component(name, data, "a program of the package"),
                                   type="application", name=os.path.basename(name)))
            for soname in elf_needed(program):
                links.setdefault(soname, set()).add(f"file:{name}")
    libraries, depends_on = {}, {}
    for soname, programs in sorted(links.items()):
        package, version, arch = debian_package_of(library_path(soname))
        ref = debian_component(package, version, arch, "library", "")["bom-ref"]
        entry = libraries.setdefault(ref, debian_component(
            package, version, arch, "library", "linked dynamically; the package's Depends name it",
            {"scope": "required", "properties": []}))
        entry["properties"].append({"name": "zeltar:soname", "value": soname})
        for program in programs:
            depends_on.setdefault(program, set()).add(ref)
    control = run(["dpkg-deb", "-f", path, "Package", "Version", "Architecture", "Depends"])
    fields = dict(line.split(": ", 1) for line in control.splitlines() if ": " in line)
    subject = {"type": "application", "bom-ref": "artifact", "name": fields["Package"],
               "version": fields["Version"], "supplier": SUPPLIER,
               "purl": f"pkg:deb/varnel/{fields['Package']}@{fields['Version']}?arch={fields['Architecture']}",
               "properties": [{"name": "zeltar:debian-depends", "value": fields.get("Depends", "")}]}
    return subject, components + list(libraries.values()), depends_on


def describe_zip(path, args):
    components, depends_on = [], {}
    with zipfile.ZipFile(path) as archive, tempfile.TemporaryDirectory() as work:
        for name in sorted(archive.namelist()):
            data = archive.read(name)
            if not name.lower().endswith(".exe"):
                components.append(file_component(name, data))
                continue
            components.append(dict(file_component(name, data, "a Windows program of the ZIP"),
                                   type="application"))
            program = os.path.join(work, os.path.basename(name))
            with open(program, "wb") as out:
                out.write(data)
            dlls = sorted(set(re.findall(r"DLL Name: (\S+)", run([args.objdump, "-p", program]))),
                          key=str.lower)
            refs = depends_on.setdefault(f"file:{name}", set())
            for dll in dlls:
                ref = f"windows:{dll.lower()}"
                refs.add(ref)
                if not any(c["bom-ref"] == ref for c in components):
                    components.append({"type": "library", "bom-ref": ref, "name": dll, "scope": "required",
                                       "description": "part of Windows, imported at run time"})
            for piece in MINGW_STATIC_PIECES:
                piece_path = run([args.compiler, f"-print-file-name={piece}"]).strip()
                if not os.path.isabs(piece_path):
                    continue  # this toolchain has no such piece
                package, version, arch = debian_package_of(piece_path)
                component = debian_component(package, version, arch, "library",
                                             f"{piece} of the mingw-w64 toolchain, linked statically",
                                             {"name": piece})
                component["bom-ref"] = f"{component['purl']}#{piece}"
                refs.add(component["bom-ref"])
                if not any(c["bom-ref"] == component["bom-ref"] for c in components):
                    components.append(component)
    version = re.search(r"-(\d+\.\d+\.\d+)-", os.path.basename(path)).group(1)
    subject = {"type": "application", "bom-ref": "artifact", "name": "ZELTAR Firmware Updater for Windows",
               "version": version, "supplier": SUPPLIER}
    return subject, components, depends_on


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=("deb", "zip"))
    parser.add_argument("artifact")
    parser.add_argument("--out", required=True)
    parser.add_argument("--skin-description",
                        default=os.path.join(os.path.dirname(__file__), "..", "skingen", "skin.json"))
    parser.add_argument("--objdump", default="x86_64-w64-mingw32-objdump")
    parser.add_argument("--compiler", default="x86_64-w64-mingw32-g++-posix")
    args = parser.parse_args()

    with open(args.artifact, "rb") as artifact:
        artifact_bytes = artifact.read()
    describe = describe_deb if args.kind == "deb" else describe_zip
    subject, components, depends_on = describe(args.artifact, args)
    subject["hashes"] = sha256(artifact_bytes)
    fonts = skin_font_components(args.skin_description)
    components += fonts

    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    timestamp = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    shipped = [c["bom-ref"] for c in components if c["type"] in ("file", "application")
               and not c["bom-ref"].startswith("font:")]
    dependencies = [{"ref": "artifact", "dependsOn": sorted(shipped + [f["bom-ref"] for f in fonts])}]
    dependencies += [{"ref": ref, "dependsOn": sorted(refs)} for ref, refs in sorted(depends_on.items())]
    bom = {
        "$schema": "http://cyclonedx.org/schema/bom-1.6.schema.json",
        "bomFormat": "CycloneDX",
        "specVersion": "1.6",
        "serialNumber": f"urn:uuid:{uuid.uuid5(SERIAL_NAMESPACE, subject['hashes'][0]['content'])}",
        "version": 1,
        "metadata": {
            "timestamp": timestamp,
            "tools": {"components": [{"type": "application", "name": "make_sbom.py",
                                      "description": "tools/release/make_sbom.py of the updater's source"}]},
            "component": subject,
            "supplier": SUPPLIER,
        },
        "components": components,
        "dependencies": dependencies,
    }
    with open(args.out, "w", encoding="utf-8") as out:
        json.dump(bom, out, indent=2, sort_keys=True)
        out.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
