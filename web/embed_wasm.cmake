# Writes SCRIPT: a script that defines halvornCheckWasm, the bytes of the
# WebAssembly module WASM as a string of hexadecimal digit pairs.
#   cmake -DWASM=halvorn-check.wasm -DSCRIPT=halvorn-check-wasm.js -P embed_wasm.cmake
file(READ "${WASM}" digits HEX)
file(WRITE "${SCRIPT}" "// The check's WebAssembly module, as hexadecimal digit pairs.\n"
                       "const halvornCheckWasm = \"${digits}\";\n")
