#include "game/enemies/Ground.h"

namespace nf {

void Ground::Start() {}
void Ground::OnTriggerEnter2D(Collider2D&) {}

} // namespace nf
