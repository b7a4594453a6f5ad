#!/usr/bin/env bash
# The checker's SARIF log of every shipped example, held by real validators:
# a JSON Schema validator (ajv) against the official SARIF 2.1.0 schema, the
# copy that the SARIF multitool's package ships, and the multitool's own
# `validate` rules, none of which may find an error. The validators come
# from the npm registry into a folder of the build tree.
#
#   scripts/check-sarif.sh [BUILD_DIR]      (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
checker=$build/halvornobjcheck
[ -x "$checker" ] || { echo "no checker at $checker; build it first" >&2; exit 1; }
command -v npm >/dev/null || { echo "npm is needed (apt-get install npm)" >&2; exit 1; }

tools=$build/sarif-validators
ajv=$tools/node_modules/ajv/dist/2020.js
multitool=$tools/node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool
schema=$tools/node_modules/@microsoft/sarif-multitool-linux/sarif-2.1.0.json
if [ ! -f "$ajv" ] || [ ! -f "$multitool" ]; then
  mkdir -p "$tools"
  npm install --prefix "$tools" --no-audit --no-fund --save-exact \
    @microsoft/sarif-multitool@5.7.0 ajv@8.20.0 ajv-formats@3.0.1 >"$tools/npm.log" 2>&1 ||
    { cat "$tools/npm.log" >&2; exit 1; }
fi
# The package's install script, which npm may not run, makes it executable.
chmod u+x "$multitool"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cd "$root"
status=0
"$checker" --sarif examples/*.obj >"$work/examples.json" || status=$?
[ "$status" = 1 ] || fail "exit status $status for the examples, some of which are refused"
status=0
"$checker" --json examples/*.obj >"$work/examples.jsonl" || status=$?
[ "$status" = 1 ] || fail "exit status $status of the JSON report"
results=$(python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["runs"][0]["results"]))' "$work/examples.json")
diagnostics=$(python3 -c 'import json, sys; print(sum(len(json.loads(l)["diagnostics"]) for l in open(sys.argv[1])))' "$work/examples.jsonl")
[ "$results" -gt 0 ] && [ "$results" = "$diagnostics" ] ||
  fail "$results results in the SARIF log, $diagnostics diagnostics in the JSON report"

# The 2.1.0 schema is written in JSON Schema draft 2020-12: the validator's
# entry for that draft, with the formats the schema names.
validate_schema() {
  NODE_PATH="$tools/node_modules" node -e '
    const fs = require("fs");
    const ajv = new (require("ajv/dist/2020"))({strict: false});
    require("ajv-formats")(ajv);
    const read = (file) => JSON.parse(fs.readFileSync(file, "utf8"));
    if (!ajv.validate(read(process.argv[1]), read(process.argv[2]))) {
      console.error(ajv.errorsText());
      process.exit(1);
    }
    console.log(process.argv[2] + " valid");' "$schema" "$1"
}
validate_schema "$work/examples.json" || fail "the SARIF log breaks the 2.1.0 schema"
# The schema check bites: a column kind SARIF does not know is refused.
sed 's/"columnKind":"unicodeCodePoints"/"columnKind":"bytes"/' "$work/examples.json" >"$work/broken.json"
! validate_schema "$work/broken.json" >/dev/null 2>&1 || fail "the schema validator passes a broken log"

"$multitool" validate "$work/examples.json" -o "$work/validation.sarif" --log ForceOverwrite >"$work/multitool.log" 2>&1 ||
  { cat "$work/multitool.log" >&2; fail "the multitool's validate"; }
cat "$work/multitool.log"
! grep -q ': error ' "$work/multitool.log" || fail "the multitool's validate finds errors"
echo "SARIF log of $(ls examples/*.obj | wc -l) examples, $results results: valid"
