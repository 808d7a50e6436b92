if(KIVO_SANITIZE)
    string(REPLACE ";" "," _kivo_sanitizers "${KIVO_SANITIZE}")
    add_compile_options(-fsanitize=${_kivo_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${_kivo_sanitizers})
endif()

# Coverage for libFuzzer in every library; the fuzz targets themselves add -fsanitize=fuzzer.
if(KIVO_BUILD_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
