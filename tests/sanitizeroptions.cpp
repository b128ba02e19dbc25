// Built into every test program. Under ThreadSanitizer: Qt is not built with it, so the
// hand-overs inside Qt's own thread pool (image scaling and conversion) look like races; and
// Qt starts programs by forking while other threads run, which must not end the test.

#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options()
{
    return "halt_on_error=1 die_after_fork=0 second_deadlock_stack=1";
}

extern "C" const char* __tsan_default_suppressions()
{
    return "race:libQt6Core.so.6\n"
           "race:libQt6Gui.so.6\n";
}
#endif
