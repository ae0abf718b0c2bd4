/* Preloaded into the windowed game for its leak check. The window, GL and
   sound drivers are loaded with dlopen and unloaded again as the game shuts
   down; what they still hold at that point is then reported as leaked from
   an "<unknown module>": their code and globals are gone, so the check can
   neither scan the memory they still point to nor name them (and no
   suppression can match a library without a name). With every library kept
   loaded to the end, their memory is seen as held and every report names
   the code that made it. Built by window_sanitizer.sh and endless_soak.sh. */
int dlclose(void *handle) {
  (void)handle;
  return 0;
}
