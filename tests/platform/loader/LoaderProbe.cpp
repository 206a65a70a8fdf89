// Entry points the loader tests look up.
extern "C" {
__attribute__((visibility("default"))) int probeAnswer()
{
    return 42;
}
__attribute__((visibility("default"))) int ProbeTwice(int value)
{
    return 2 * value;
}
}
