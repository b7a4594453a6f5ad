/* Writes the benchmark's object files and the image and table each one must
 * load to, from a fixed seed, so that every run times the same bytes.
 *
 *   make_inputs DIR
 *
 * DIR/full.obj   65,000 code bytes in 63-byte code records, with procedure
 *                entries and fix-ups, for load address 0
 * DIR/tiny.obj   one code record of 3 bytes, for load address 0
 * DIR/large.obj  1 GiB of comment lines around a handful of records
 * DIR/fixups.obj 256 MiB of fix-up records into one code record, for load
 *                address 0
 * DIR/NAME.expected.bin and DIR/NAME.expected.proc for each of them
 *
 *   make_inputs DIR fixups MIB
 *
 * DIR/fixups-MIB.obj  MIB MiB of the same fix-up records, and its expected files */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned long long seed = 0x48616C766F726EULL;

static unsigned next_random(void) {
  seed ^= seed << 13;
  seed ^= seed >> 7;
  seed ^= seed << 17;
  return (unsigned)(seed >> 32);
}

static unsigned char store[65536];
static unsigned proc_address[100];
static long pc;

static FILE *open_or_die(const char *dir, const char *name) {
  char path[4096];
  FILE *f;
  snprintf(path, sizeof path, "%s/%s", dir, name);
  f = fopen(path, "wb");
  if (!f) {
    perror(path);
    exit(1);
  }
  return f;
}

static void close_or_die(FILE *f) {
  if (ferror(f) || fclose(f) != 0) {
    perror("write");
    exit(1);
  }
}

static unsigned checksum_of(unsigned sum) { return 255u - (sum & 255u); }

static void code_record(FILE *f, const unsigned char *bytes, int n) {
  unsigned sum = (unsigned)n + 1;
  int i;
  fprintf(f, "P1%02X", n + 1);
  for (i = 0; i < n; ++i) {
    fprintf(f, "%02X", bytes[i]);
    sum += bytes[i];
    store[pc++] = bytes[i];
  }
  fprintf(f, "%02X\r\n", checksum_of(sum));
}

static void random_code(FILE *f, int n) {
  unsigned char bytes[64];
  int i;
  for (i = 0; i < n; ++i) bytes[i] = (unsigned char)next_random();
  code_record(f, bytes, n);
}

static char *hex_byte(char *out, unsigned byte) {
  static const char digits[] = "0123456789ABCDEF";
  out[0] = digits[(byte >> 4) & 15];
  out[1] = digits[byte & 15];
  return out + 2;
}

/* Formatted by hand: the fix-up file holds millions of these. */
static void fixup_record(FILE *f, unsigned offset, unsigned value) {
  unsigned sum = (offset >> 8) + (offset & 255) + (value >> 8) + (value & 255);
  char line[14] = {'P', '2'};
  char *out = line + 2;
  out = hex_byte(out, offset >> 8);
  out = hex_byte(out, offset & 255);
  out = hex_byte(out, value >> 8);
  out = hex_byte(out, value & 255);
  out = hex_byte(out, checksum_of(sum));
  out[0] = '\r';
  out[1] = '\n';
  fwrite(line, 1, sizeof line, f);
  store[offset] = (unsigned char)(value >> 8);
  store[offset + 1] = (unsigned char)(value & 255);
}

static void entry_record(FILE *f, unsigned number, const char name[8]) {
  unsigned sum = number;
  int i;
  for (i = 0; i < 8; ++i) sum += (unsigned char)name[i];
  fprintf(f, "P4%02X%.8s%02X\r\n", number, name, checksum_of(sum));
  proc_address[number] = (unsigned)pc;
}

static void begin_object(void) {
  memset(store, 0, sizeof store);
  memset(proc_address, 0, sizeof proc_address);
  pc = 0;
}

/* The image runs from address 0 to PC inclusive; the table is low byte first. */
static void write_expected(const char *dir, const char *name) {
  char file[256];
  FILE *f;
  int i;
  snprintf(file, sizeof file, "%s.expected.bin", name);
  f = open_or_die(dir, file);
  fwrite(store, 1, (size_t)pc + 1, f);
  close_or_die(f);
  snprintf(file, sizeof file, "%s.expected.proc", name);
  f = open_or_die(dir, file);
  for (i = 0; i < 100; ++i) {
    fputc((int)(proc_address[i] & 255), f);
    fputc((int)(proc_address[i] >> 8), f);
  }
  close_or_die(f);
}

static void make_full(const char *dir) {
  static const char *names[] = {"MAINPROG", "INITIO  ", "READCARD", "PUNCH   ", "SORTKEYS"};
  FILE *f = open_or_die(dir, "full.obj");
  int record;
  begin_object();
  entry_record(f, 0, names[0]);
  for (record = 0; pc < 65000; ++record) {
    const long left = 65000 - pc;
    if (record % 250 == 125) entry_record(f, (unsigned)(record / 250 + 1), names[record / 250 + 1]);
    random_code(f, left < 63 ? (int)left : 63);
    /* A fix-up patches code that is already in the store. */
    if (record % 100 == 99) fixup_record(f, (unsigned)(pc - 40), next_random() & 0xFFFF);
  }
  fputs("P9\r\n", f);
  close_or_die(f);
  write_expected(dir, "full");
}

static void make_tiny(const char *dir) {
  static const unsigned char bytes[3] = {0xA9, 0x00, 0x8D};
  FILE *f = open_or_die(dir, "tiny.obj");
  begin_object();
  code_record(f, bytes, 3);
  close_or_die(f);
  write_expected(dir, "tiny");
}

/* Comment lines of 40 to 119 characters: text that is never a record. */
static void comment_lines(FILE *f, long long bytes) {
  static const char text[] =
      "; relocatable object of the Halvorn system, produced for the benchmark "
      "and read line by line by the loader; nothing here is a record at all.";
  while (bytes > 0) {
    int length = 40 + (int)(next_random() % 80);
    if (length + 2 > bytes) length = bytes > 2 ? (int)bytes - 2 : 0;
    fwrite(text, 1, (size_t)length, f);
    fputs("\r\n", f);
    bytes -= length + 2;
  }
}

static void make_large(const char *dir) {
  const long long gib = 1024LL * 1024 * 1024;
  FILE *f = open_or_die(dir, "large.obj");
  int part;
  begin_object();
  entry_record(f, 0, "BIGPROG ");
  for (part = 0; part < 4; ++part) {
    comment_lines(f, gib / 4 - 200);
    random_code(f, 63);
  }
  fixup_record(f, 10, 0x1234);
  fputs("P9\r\n", f);
  close_or_die(f);
  write_expected(dir, "large");
}

/* Every record after the code record is a fix-up of one of its bytes, so that
 * the loader's and the checker's time goes to records, not to comment lines.
 * NAME holds SIZE bytes at most. */
static void make_fixups(const char *dir, const char *name, long long size) {
  const long long record_bytes = 14, end_bytes = 4;
  char file[256];
  FILE *f;
  long long written;
  snprintf(file, sizeof file, "%s.obj", name);
  f = open_or_die(dir, file);
  begin_object();
  entry_record(f, 0, "FIXUPS  ");
  random_code(f, 63);
  written = 16 + 134;
  for (; written + record_bytes + end_bytes <= size; written += record_bytes)
    fixup_record(f, next_random() % 62, next_random() & 0xFFFF);
  fputs("P9\r\n", f);
  close_or_die(f);
  write_expected(dir, name);
}

int main(int argc, char **argv) {
  if (argc == 4 && strcmp(argv[2], "fixups") == 0) {
    /* One file of fix-up records alone: DIR/fixups-MIB.obj. */
    char name[64];
    const long long mib = atoll(argv[3]);
    snprintf(name, sizeof name, "fixups-%lld", mib);
    make_fixups(argv[1], name, mib * 1024 * 1024);
    return 0;
  }
  if (argc != 2) {
    fputs("usage: make_inputs DIR, or make_inputs DIR fixups MIB\n", stderr);
    return 2;
  }
  make_full(argv[1]);
  make_tiny(argv[1]);
  make_large(argv[1]);
  make_fixups(argv[1], "fixups", 256LL * 1024 * 1024);
  return 0;
}
