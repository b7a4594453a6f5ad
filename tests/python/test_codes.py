"""The codes of the diagnostics: the stubs' Code for type checkers is the
module's own table, and a code is still the plain name it always was."""

import ast
import pathlib
import typing

import halvorn


def stub_codes():
    stubs = ast.parse((pathlib.Path(halvorn.__file__).parent / "__init__.pyi").read_text())
    for node in stubs.body:
        if isinstance(node, ast.Assign) and [t.id for t in node.targets] == ["Code"]:
            return tuple(element.value for element in node.value.slice.elts)
    raise AssertionError("the stubs define no Code")


def test_the_stubs_spell_every_code_in_the_order_of_their_values():
    assert stub_codes() == halvorn.CODES
    assert typing.get_args(halvorn.Code) == halvorn.CODES
    assert len(set(halvorn.CODES)) == len(halvorn.CODES)


def test_a_diagnostics_code_is_its_name():
    result = halvorn.load(b"P104A9008DC6\r\npX\r\n")
    codes = [d.code for d in result.diagnostics]
    assert codes[0] == "checksum-mismatch" and isinstance(codes[0], str)
    assert all(code in halvorn.CODES for code in codes)
