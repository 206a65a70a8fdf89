/* A shared library with nothing in it but what the version tests stamp. */
int qoma_version_fixture_answer(void) { return 42; }
