#!/usr/bin/env python3
"""Validates a command's JSON output against its schema in docs/schema/.

    validate_json.py SCHEMA_DIR COMMAND [FILE]    (else standard input)

Each non-empty line of the output is one JSON document (events and next
write one per line; the other commands one in all). The schemas refer to
each other by their "$id" (urn:corvala-widget:schema:NAME), all loaded from
SCHEMA_DIR. Exit 0 when every document is valid, 1 with the first error
(its path in the document and the schema's complaint), 2 when the schema
or the jsonschema module (Debian's python3-jsonschema) is missing.
"""
import json
import pathlib
import sys
import warnings


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        import jsonschema
    except ImportError:
        print("python3-jsonschema is missing (scripts/bootstrap --test installs it)", file=sys.stderr)
        return 2
    directory, command = pathlib.Path(sys.argv[1]), sys.argv[2]
    schemas = {}
    for path in sorted(directory.glob("*.json")):
        schema = json.loads(path.read_text(encoding="utf-8"))
        schemas[schema["$id"]] = schema
    key = "urn:corvala-widget:schema:" + command
    if key not in schemas:
        print(f"no schema for {command} in {directory}", file=sys.stderr)
        return 2
    schema = schemas[key]
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    with warnings.catch_warnings():
        # RefResolver is the form both Debian's 4.10 and later releases read.
        warnings.simplefilter("ignore", DeprecationWarning)
        resolver = jsonschema.RefResolver(base_uri=key, referrer=schema, store=schemas)
        validator = validator_class(schema, resolver=resolver)
        documents = 0
        text = pathlib.Path(sys.argv[3]).read_text(encoding="utf-8") if len(sys.argv) == 4 else sys.stdin.read()
        for number, line in enumerate(text.splitlines(), 1):
            if not line.strip():
                continue
            documents += 1
            try:
                document = json.loads(line)
            except json.JSONDecodeError as error:
                print(f"line {number}: not JSON: {error}", file=sys.stderr)
                return 1
            error = jsonschema.exceptions.best_match(validator.iter_errors(document))
            if error is not None:
                where = "/".join(str(part) for part in error.absolute_path) or "(the document)"
                print(f"line {number}, at {where}: {error.message}", file=sys.stderr)
                return 1
    if documents == 0:
        print("no JSON document", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
