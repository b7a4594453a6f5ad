// The memory image that a load builds: the 64 KB store, PC, the load
// address and the procedure table. Only the image writes them; the record
// steps apply the decoded facts through it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "format/loader_limits.h"

namespace halvorn {

// A procedure name field, indexed 1..ALPHALENGTH (index 0 is unused).
using ALPHA = std::array<char, ALPHALENGTH + 1>;

// One entry of the procedure table.
struct PROCINFO {
  std::int32_t PROCADDRESS;
  ALPHA PROCNAME;
};

// The procedure address table file's bytes: each entry's address, low byte first.
using ProcedureTableBytes = std::array<char, 2 * (MAXPROC + 1)>;

class MemoryImage {
 public:
  // All zero: the store, the table, PC and the load address. An image in
  // static storage is so at no cost (the storage is zero already, and the
  // constructor runs at compile time), touching no page of the store that
  // the load does not write.
  constexpr MemoryImage() = default;
  MemoryImage(const MemoryImage&) = delete;
  MemoryImage& operator=(const MemoryImage&) = delete;

  // Starts the image at `loadAddress` (0..MAXSTORE): LDADDR and PC.
  void start(std::int32_t loadAddress) {
    LDADDR = loadAddress;
    PC = loadAddress;
  }
  // Where a code record's data bytes go: the store from PC to its end
  // (empty once PC is past it).
  std::span<std::uint8_t> codeSpace() {
    if (PC < 0 || PC > MAXSTORE) return {};
    return {STORE.data() + PC, static_cast<std::size_t>(MAXSTORE + 1 - PC)};
  }
  // Moves PC past a code record's data bytes.
  void placeCode(std::int32_t pcAfter) { PC = pcAfter; }
  // A fix-up: `high` at `position`, `low` after it; both within the store.
  void patch(std::int32_t position, std::uint8_t high, std::uint8_t low) {
    STORE[static_cast<std::size_t>(position)] = high;
    STORE[static_cast<std::size_t>(position + 1)] = low;
  }
  // Procedure `number` (0..MAXPROC) entered with its SHLEN name characters
  // at `name` and PC as its address.
  void enter(std::int32_t number, const char* name);

  std::int32_t loadAddress() const { return LDADDR; }
  std::int32_t pc() const { return PC; }
  // The image file's bytes: the store from the load address to PC, both
  // included, one byte past the last code byte.
  std::span<const std::uint8_t> bytes() const {
    return {STORE.data() + LDADDR, static_cast<std::size_t>(PC - LDADDR + 1)};
  }
  const std::array<std::uint8_t, MAXSTORE + 1>& store() const { return STORE; }
  const std::array<PROCINFO, MAXPROC + 1>& procedures() const { return PROCBUFFER; }
  // The procedure address table file's bytes.
  ProcedureTableBytes procedureTable() const;

 private:
  std::int32_t LDADDR = 0;
  std::int32_t PC = 0;
  std::array<std::uint8_t, MAXSTORE + 1> STORE{};
  std::array<PROCINFO, MAXPROC + 1> PROCBUFFER{};
};

}  // namespace halvorn
