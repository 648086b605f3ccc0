#include "game/talven.h"

int main() {
  talven::Main();
  return 0;
}
