/* The I/O floor: the loader's input and output for one object file and no
 * decoding, so that the loader's time over it is what decoding costs.
 *
 *   io_floor OBJECTFILE IMAGE_BYTES [PROGRAM_NAME]
 *
 * It makes the loader's own system calls in the loader's order: the test that
 * the object file exists, its open, both output files created (BASE.bin and
 * BASE.proc, BASE being OBJECTFILE up to the first dot of its last part), the
 * object file read in 64 KiB blocks to its end, the store filled by one copy,
 * IMAGE_BYTES of it written as the image and the 200-byte procedure address
 * table after it, and the banner, load report and final report on standard
 * output. PROGRAM_NAME (8 characters at most; NUL bytes when left out, as the
 * loader prints for an object file without an entry record) and the load
 * address 0 make the console lines the loader's. The bytes of both files are
 * not the loader's, their sizes are. */
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { BLOCK = 65536, STORE = 65536, TABLE = 200, NAME = 8 };

static char block[BLOCK];
static unsigned char store[STORE];
static unsigned char table[TABLE];
static char line[4096 + 128];

static void fail(const char *what) {
  perror(what);
  exit(1);
}

static void write_all(int fd, const void *bytes, size_t size) {
  if (write(fd, bytes, size) != (ssize_t)size) fail("write");
}

static void write_line(const char *text, size_t size) { write_all(STDOUT_FILENO, text, size); }

/* As the loader creates an output: opened without truncation, looked at, then cut. */
static int create_output(const char *name) {
  struct stat status;
  const int fd = open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0 || fstat(fd, &status) != 0) fail(name);
  if (S_ISREG(status.st_mode) && ftruncate(fd, 0) != 0) fail(name);
  return fd;
}

int main(int argc, char **argv) {
  static const char banner[] = "Binary loader for Halvorn V1.0\r\n";
  char base[4096], bin_name[4096 + 8], proc_name[4096 + 8], name[NAME] = {0};
  const char *object;
  char *last_part;
  struct stat status;
  size_t image_bytes, length;
  ssize_t got;
  int in, bin, proc;

  if (argc < 3 || argc > 4) {
    fputs("usage: io_floor OBJECTFILE IMAGE_BYTES [PROGRAM_NAME]\n", stderr);
    return 2;
  }
  object = argv[1];
  image_bytes = strtoul(argv[2], NULL, 10);
  if (image_bytes > STORE || strlen(object) >= sizeof base) {
    fputs("io_floor: image larger than the store or name too long\n", stderr);
    return 2;
  }
  if (argc == 4) memcpy(name, argv[3], strnlen(argv[3], NAME));

  signal(SIGPIPE, SIG_IGN);
  write_line(banner, sizeof banner - 1);

  if (stat(object, &status) != 0 || S_ISDIR(status.st_mode)) fail(object);
  in = open(object, O_RDONLY | O_CLOEXEC);
  if (in < 0 || fstat(in, &status) != 0) fail(object);

  strcpy(base, object);
  last_part = strrchr(base, '/');
  last_part = last_part ? last_part + 1 : base;
  last_part[strcspn(last_part, ".")] = '\0';
  snprintf(bin_name, sizeof bin_name, "%s.bin", base);
  snprintf(proc_name, sizeof proc_name, "%s.proc", base);
  bin = create_output(bin_name);
  proc = create_output(proc_name);

  /* A regular file gives a short block only at its end. */
  do {
    got = read(in, block, BLOCK);
    if (got < 0) fail(object);
  } while (got == BLOCK);
  memcpy(store, block, image_bytes);

  /* The name's eight bytes go out whole, NUL bytes and all. */
  memcpy(line, "Program ", 8);
  memcpy(line + 8, name, NAME);
  memcpy(line + 8 + NAME, " Loaded \r\n", 10);
  write_line(line, 8 + NAME + 10);

  write_all(bin, store, image_bytes);
  if (close(bin) != 0) fail(bin_name);
  write_all(proc, table, TABLE);
  if (close(proc) != 0) fail(proc_name);

  length = (size_t)snprintf(line, sizeof line,
                            "Program binary and Procedure address table created for %s at $0000\r\n", object);
  write_line(line, length);
  return 0;
}
