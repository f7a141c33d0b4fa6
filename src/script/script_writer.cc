#include "script/script_writer.h"

namespace celbind {

namespace {

// A name the dialogue would take for a comment or a menu is given through
// the current folder, which names the same file.
std::string asAnswer(const std::string& name) {
  return !name.empty() && (name[0] == ';' || name[0] == '#') ? "./" + name : name;
}

// A note stays one comment line whatever names it holds.
std::string asComment(std::string note) {
  for (char& c : note) {
    if (c == '\n' || c == '\r') c = '?';
  }
  return "; " + note;
}

}  // namespace

bool fitsOneAnswer(const std::string& name) {
  return !name.empty() && name.find_first_of("\r\n") == std::string::npos;
}

void writeAnswerScript(const AnswerScript& script, std::ostream& out) {
  for (const std::string& note : script.notes) out << asComment(note) << '\n';
  if (script.sharedPalette) out << "#\n1\n2\n";
  out << asAnswer(script.archiveName) << '\n';
  for (const SpriteAnswers& sprite : script.sprites) {
    if (sprite.dontLinkByName) out << "#\n2\n2\n";
    out << asAnswer(sprite.graphicFile) << '\n'
        << sprite.group << '\n'
        << sprite.image << '\n'
        << sprite.axisX << '\n'
        << sprite.axisY << '\n';
  }
}

}  // namespace celbind
