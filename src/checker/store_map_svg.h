// The memory map of one object file as an SVG drawing, for the HTML page:
// the whole store, $0000 to $FFFF, in rows of 1024 positions at one unit a
// position (a mark is at least two units wide, so that a one-byte record
// shows); the rows that hold nothing drawn thin. Every mark is an element of
// class "mark" and one of "code", "fixup", "entry", "load", "fault", "free",
// "image", with its text alternative as its <title>, a shape of its own
// beside its colour, and data-line the object file's line it comes from.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "checker/store_map.h"

namespace halvorn::checker {

// Appends the <svg> element of `map`. `id`: the file's prefix of the ids in
// the page ("f1"); a mark links to "#ID-lLINE" where `lineShown(LINE)`.
// `name`: the file's name, as HTML text. `markDone`, where given, is called
// after each mark, and may write `out` away and empty it.
void appendStoreMapSvg(std::string& out, const StoreMap& map, std::string_view id, std::string_view name,
                       const std::function<bool(std::int32_t)>& lineShown,
                       const std::function<void()>& markDone = {});

}  // namespace halvorn::checker
