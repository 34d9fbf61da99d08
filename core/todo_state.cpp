// Placeholders until the saved state and the identity land.
#include "core/qelo.h"
int SetDefaults() { return 0; }
int Save() { return 0; }
int Load() { return 0; }
int NewUser() { return 0; }
String MyName() { return u"Enter Name   "; }
String MyUserID() { return u"00000000000000000"; }
