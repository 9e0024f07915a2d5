/* The fake run wizard that cannot be started: a library with the current version resource,
   which the shell refuses to run as a program. */
int zv_fake_wizard_unstartable(void) { return 0; }
