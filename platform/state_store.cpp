// ============================================================================================
// state_store.cpp — the one saved-state string per application.
// ============================================================================================
#include "platform/internal.h"

namespace {
std::u16string g_state;
}

std::u16string LoadState() { return g_state; }
int SaveState(const std::u16string& state) {
  g_state = state;
  return 0;
}
