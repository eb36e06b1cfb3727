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

# Amounts read from a row go through the checked read of platform/db (db::readAmount,
# db::amountOrZero): QVariant::value<Money>() gives 0 without a word for anything that is not
# already an amount. Tests and their support libraries may read a Money they put there.
check_amounts_read_checked() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    local hits
    hits="$(cd "$root" && grep -rnE --include='*.cpp' --include='*.h' \
        'value<Money>|qvariant_cast<Money>' app controls lib platform tools \
        | grep -vE '^platform/db/|(^|/)(tests|testsupport)/')" || true
    if [ -n "$hits" ]; then
        echo "Amount read without the check of platform/db (use db::readAmount or db::amountOrZero):" >&2
        echo "$hits" >&2
        return 1
    fi
}
