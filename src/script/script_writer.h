#ifndef CELBIND_SCRIPT_SCRIPT_WRITER_H_
#define CELBIND_SCRIPT_SCRIPT_WRITER_H_

#include <ostream>
#include <string>
#include <vector>

namespace celbind {

struct SpriteAnswers {
  std::string graphicFile;
  // Answers the sprite menu "don't link this file": the run would take the
  // name for an earlier one's that differs only by case.
  bool dontLinkByName = false;
  int group = 0;
  int image = 0;
  int axisX = 0;
  int axisY = 0;
};

struct AnswerScript {
  std::vector<std::string> notes;  // comment lines at the top
  std::string archiveName;
  bool sharedPalette = false;
  std::vector<SpriteAnswers> sprites;
};

// Writes the answers celbind asks for, one a line: the notes as comments,
// the archive options menu for a shared palette, the archive's name, then
// five answers a sprite (after the sprite menu's answers when it has any). The end of the script ends the sprites.
void writeAnswerScript(const AnswerScript& script, std::ostream& out);

// Whether `name` can be given as one answer line: no line break in it.
bool fitsOneAnswer(const std::string& name);

}  // namespace celbind

#endif  // CELBIND_SCRIPT_SCRIPT_WRITER_H_
