/*
 * Gives the game's version as a string literal, valid throughout the run.
 */
namespace nf {
const char* GameVersion() { return "0.1.0"; }
}
