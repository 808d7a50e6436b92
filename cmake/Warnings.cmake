# Every target of the project takes the same warning set through this interface library.
add_library(kivo_warnings INTERFACE)
target_compile_options(kivo_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wconversion -Wformat=2 -Wimplicit-fallthrough)
if(KIVO_WERROR)
    target_compile_options(kivo_warnings INTERFACE -Werror)
endif()
