#!/usr/bin/env python3
"""Validates CycloneDX JSON files against the format's published schema.

    validate_sbom.py SCHEMA_FOLDER FILE...

SCHEMA_FOLDER holds the schema files as CycloneDX publishes them (the npm
package @cyclonedx/cyclonedx-library ships them in res/schema/): the BOM
schema of the file's specVersion and the SPDX licence and signature schemas
it refers to, which are read from the folder, never fetched.
"""
import json
import os
import sys

import jsonschema

SCHEMA_BASE = "http://cyclonedx.org/schema/"


def load_schemas(folder):
    """Every schema of the folder, by the address its references use."""
    store = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".schema.json"):
            with open(os.path.join(folder, name), encoding="utf-8") as source:
                schema = json.load(source)
            store[SCHEMA_BASE + name] = schema
            store[schema.get("$id", SCHEMA_BASE + name)] = schema
    return store


def validator_for(store, spec_version):
    address = f"{SCHEMA_BASE}bom-{spec_version}.SNAPSHOT.schema.json"
    if address not in store:
        raise SystemExit(f"validate_sbom: no schema for CycloneDX {spec_version} in the schema folder")
    schema = store[address]
    try:  # jsonschema 4.18 and later resolve references through a registry
        from referencing import Registry
        from referencing.jsonschema import DRAFT7
        registry = Registry().with_resources(
            (uri, DRAFT7.create_resource(contents)) for uri, contents in store.items())
        return jsonschema.Draft7Validator(schema, registry=registry)
    except ImportError:
        resolver = jsonschema.RefResolver(base_uri=address, referrer=schema, store=store)
        return jsonschema.Draft7Validator(schema, resolver=resolver)


def main(argv):
    if len(argv) < 2:
        print("usage: validate_sbom.py SCHEMA_FOLDER FILE...", file=sys.stderr)
        return 64
    store = load_schemas(argv[0])
    failed = 0
    for path in argv[1:]:
        with open(path, encoding="utf-8") as source:
            document = json.load(source)
        errors = sorted(validator_for(store, document.get("specVersion")).iter_errors(document),
                        key=lambda error: list(error.absolute_path))
        for error in errors[:10]:
            where = "/".join(str(part) for part in error.absolute_path) or "(top)"
            print(f"{path}: {where}: {error.message}", file=sys.stderr)
        print(f"{os.path.basename(path)}: {'valid' if not errors else 'INVALID'} CycloneDX {document.get('specVersion')}")
        failed += bool(errors)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
