"""The shipped examples and what the loader program is expected to do with them."""

from pathlib import Path

import pytest

EXAMPLES = Path(__file__).resolve().parents[2] / "examples"


def example_names():
    return sorted(path.stem for path in EXAMPLES.glob("*.obj"))


def hex_bytes(path):
    return bytes.fromhex(path.read_text())


def load_address(name):
    """The .args file holds the load address alone; the shipped ones are all "$" hexadecimal."""
    args = EXAMPLES / f"{name}.args"
    if not args.exists():
        return 0x2FA3
    text = args.read_text().strip()
    assert text.startswith("$"), text
    return int(text[1:], 16)


@pytest.fixture(params=example_names())
def example(request):
    return request.param
