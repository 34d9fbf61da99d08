// Crumbleguard: start-up defaults, the application object, then the framework's main loop.
#include "app/mygame.h"
#include "platform/platform.h"

int main() {
  bbInit();
  bbMain();
  platform::Run();
}
