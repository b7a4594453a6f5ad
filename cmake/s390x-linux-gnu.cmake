# Cross build for big-endian s390x Linux with Debian's g++-s390x-linux-gnu;
# the tests run under qemu-user-static.
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
