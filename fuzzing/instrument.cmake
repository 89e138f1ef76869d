# The fuzz build (-DMORVANE_FUZZ=ON, build-fuzz/ by ./fuzz): clang, and everything compiled
# with libFuzzer's coverage and AddressSanitizer and UndefinedBehaviorSanitizer, so that
# the targets see inside every reader and a fault of any kind stops them.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MORVANE_FUZZ needs clang (CXX=clang++; Debian packages clang and libclang-rt-14-dev)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
