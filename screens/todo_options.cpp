// Placeholders until options, name entry and credits land.
#include "core/qelo.h"
int Options(int) { return 0; }
int Option(int, int, int, int, const String&, int, int, int) { return 0; }
int EnterName(int) { return 0; }
int AddCredit(const String&, const String&, const String&, const String&, const String&) { return 0; }
int DefaultCredits() { return 0; }
int Credits(int) { return 0; }
