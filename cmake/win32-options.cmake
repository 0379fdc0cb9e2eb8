# Options of the cross build: a small image (-Oz) without exceptions, RTTI, unwind tables or thread-safe
# static guards (one thread), every unused function dropped, and the source directory taken out of
# __FILE__ so that builds are repeatable. Functions with arrays on the stack check a canary before
# they return (-fstack-protector-strong): a setup that runs elevated reads outside input.
# Arguments are pushed rather than stored into a frame area reserved up front, which takes about
# 4 KiB off the 32-bit image. The toolchain reserves that area only for its stack probes (a call to
# ___chkstk_ms for a frame over a page, as Windows grows a stack one guard page at a time); the
# compiler's own page-by-page probes (-fstack-clash-protection) take their place: a frame over a
# page is allocated a page at a time and each page is touched at once, so no access ever passes the
# guard page. Data is aligned as the processor's ABI asks (-malign-data=abi), not padded to 32 bytes
# for every array of 32 bytes or more: only code compiled elsewhere could count on that padding, and
# nothing outside the image reads its data. Switches are compiled to comparisons rather than tables
# of code addresses (-fno-jump-tables): here that is smaller, and the tables' relocations go too.
set(KOVA_WIN32_COMPILE_OPTIONS -Oz -fstack-protector-strong -mno-stack-arg-probe -fstack-clash-protection
    -mno-accumulate-outgoing-args -malign-data=abi -fno-jump-tables -ffunction-sections -fdata-sections
    -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-asynchronous-unwind-tables -fno-unwind-tables
    -flto -ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -Wall -Wextra)
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${KOVA_WIN32_COMPILE_OPTIONS}>")
add_link_options(-fstack-protector-strong)  # links the canary's support library
add_compile_definitions(WIN32_LEAN_AND_MEAN)
