"""write_object's entries and fixups: any iterable, each item held while it
is read, so that an iterator freeing the item it gave before is no crash;
a wrong item is a TypeError naming its position."""

import pytest

import halvorn

CODE = bytes(range(64))
ENTRIES = [(0, b"MAIN", 0), (7, "SEVEN", 7), (99, b"LAST", 64)]
FIXUPS = [(0, 0x1234), (10, 0xFFFF), (62, 1)]


def fresh(items):
    """Each tuple a new one, held by the generator alone until it gives the next."""
    return ((*item,) if isinstance(item, tuple) else item for item in items)


class Iterable:
    """Neither a list nor a tuple: only __iter__, with items made afresh."""

    def __init__(self, items):
        self.items = items

    def __iter__(self):
        return fresh(self.items)


class Item(tuple):
    """A tuple that no free list keeps: freed to malloc once its last holder drops it."""


ITERABLES = [
    ("generator", fresh),
    ("generator of a tuple subclass", lambda items: (Item(item) for item in items)),
    ("map", lambda items: map(lambda item: (*item,), items)),
    # zip gives its one result tuple again wherever no one else holds it.
    ("zip", lambda items: zip(*zip(*items))),
    ("iterator of a list", lambda items: iter(list(items))),
    ("tuple", tuple),
    ("set", set),
    ("lists for items", lambda items: [list(item) for item in items]),
    ("__iter__ alone", Iterable),
]
ANY_ITEMS = [(kind, make) for kind, make in ITERABLES if kind in ("generator", "iterator of a list", "__iter__ alone")]


@pytest.mark.parametrize("kind, make", ITERABLES, ids=[kind for kind, _ in ITERABLES])
def test_any_iterable_gives_what_its_list_gives(kind, make):
    # A set iterates in an order of its own, and a fresh one in the same order.
    expected = halvorn.write_object(CODE, list(make(ENTRIES)), list(make(FIXUPS)))
    assert halvorn.write_object(CODE, make(ENTRIES), make(FIXUPS)) == expected
    assert len(halvorn.load(expected).entries) == len(ENTRIES)


def test_the_iterables_that_python_itself_makes():
    fixups = {offset: 0x0100 + offset for offset in range(0, 60, 3)}
    expected = halvorn.write_object(CODE, fixups=list(fixups.items()))
    assert halvorn.write_object(CODE, fixups=fixups.items()) == expected
    assert halvorn.write_object(CODE, fixups=zip(fixups.keys(), fixups.values())) == expected
    assert halvorn.write_object(CODE, fixups=enumerate([0x4142, 0x4344])) == \
        halvorn.write_object(CODE, fixups=[(0, 0x4142), (1, 0x4344)])
    numbers = range(100)
    assert halvorn.write_object(CODE, ((n, b"P%d" % n, n % 65) for n in numbers)) == \
        halvorn.write_object(CODE, [(n, b"P%d" % n, n % 65) for n in numbers])


@pytest.mark.parametrize("kind, make", ANY_ITEMS, ids=[kind for kind, _ in ANY_ITEMS])
@pytest.mark.parametrize("argument, items, message", [
    ("entries", [(0, b"A", 0), (1, b"B", 1), 7], "entries: expected tuples, not int (item 2)"),
    ("entries", [(0, b"A", 0), (1, None, 1)],
     "entries: expected a bytes-like object, not NoneType (the name of item 1)"),
    ("fixups", [(0, 1), (2, 3), (4, 5, 6)], "fixups: expected tuples of 2, not of 3 (item 2)"),
    ("fixups", [(0, 1), (2.0, 3)], "fixups: expected int, not float (the offset of item 1)"),
])
def test_a_wrong_item_is_named_by_its_position(kind, make, argument, items, message):
    with pytest.raises(TypeError) as raised:
        halvorn.write_object(CODE, **{argument: make(items)})
    assert str(raised.value) == message
    # And the interpreter goes on as before.
    assert halvorn.write_object(CODE, **{argument: make(items[:-1])})


def test_what_the_iterable_raises_comes_through():
    def failing():
        yield (0, 1)
        raise LookupError("from the generator")

    with pytest.raises(LookupError, match="from the generator"):
        halvorn.write_object(CODE, fixups=failing())
