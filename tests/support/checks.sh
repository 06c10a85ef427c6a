# What the shell tests share: checks that count their failures and go on, so
# that one run reports every failed check, and a wait for a condition.
# Source it, then end with `end_checks MESSAGE`.
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
expect_equal() {  # WHAT EXPECTED ACTUAL
    [ "$2" = "$3" ] || fail "$1: expected \"$2\", got \"$3\""
}
# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local tenths=$1
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
# Exits with 1 when a check failed, else prints MESSAGE.
end_checks() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures checks failed"
        exit 1
    fi
    echo "$1"
}
