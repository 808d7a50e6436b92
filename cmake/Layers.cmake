# Each library of src/ sees only its own layer and the layers below it: its include root is a
# folder of links in the build tree holding just those layers of src/, so an include of a higher
# layer fails to compile. scripts/check-layers.py checks the same table on the sources alone.
function(kivo_layers target)
    set(root "${CMAKE_BINARY_DIR}/layers/${target}")
    foreach(layer IN LISTS ARGN)
        get_filename_component(parent "${root}/${layer}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${layer}" "${root}/${layer}" SYMBOLIC)
    endforeach()
    target_include_directories(${target} PRIVATE "${root}")
endfunction()

# The views without Qt, by kind, and the frame, axes and scene they share.
set(KIVO_VIEW_LAYERS display/common display/plot display/scope display/symmetry display/report)

# The program's top (the window), the command-line tools, tests, benchmarks and fuzz targets see
# every layer.
add_library(kivo_all_layers INTERFACE)
target_include_directories(kivo_all_layers INTERFACE "${PROJECT_SOURCE_DIR}/src")
