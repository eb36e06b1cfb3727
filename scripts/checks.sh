# Shared by test.sh: rules of the code base that a build alone does not enforce.
# shellcheck shell=bash

# No product library defines a test double: those live in the testsupport libraries,
# which only tests and benchmarks link.
check_no_test_code_in_product() {
    local lib found=0
    for lib in "$BUILD_DIR"/lib/*.so; do
        [ -e "$lib" ] || continue
        if nm -C --defined-only "$lib" | grep -q 'Fake'; then
            echo "Test double defined in a product library: $lib" >&2
            found=1
        fi
    done
    return "$found"
}
