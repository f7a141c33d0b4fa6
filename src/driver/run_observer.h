#ifndef CELBIND_DRIVER_RUN_OBSERVER_H_
#define CELBIND_DRIVER_RUN_OBSERVER_H_

#include <cstdint>
#include <istream>
#include <string>

#include "archive/archive_records.h"
#include "driver/run_stats.h"

namespace celbind {

// What the run made of an answer.
enum class AnswerUse {
  ArchiveName,
  MenuOpened,      // a '#' that opens the archive or the sprite options menu
  MenuChoice,      // an answer a menu took
  MenuPassedOver,  // an answer a menu passed over while waiting for one of its own
  Comment,
  GraphicName,
  Group,
  Image,
  AxisX,
  AxisY,
  NotANumber,  // printed as "Not a number" and asked again
  EndOfAnswers,  // an empty answer: no archive (Aborted.) or the end of the sprites
  Unreadable,    // a line no answer can be (a zero byte, a byte-order mark): the run ends
};

// Told of every step of a run, for a check of the answers that watches the
// very run they drive. Lines count from 1, the first line of the input.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // `value` is the number taken (its low 32 bits) for the numeric uses.
  virtual void answered(int64_t line, const std::string& text, AnswerUse use, int32_t value) = 0;
  // A sprite went into the archive with this subheader (a link or data).
  virtual void spriteStored(const SpriteSubheader& subheader, const std::string& graphicName) = 0;
  // A sprite's graphic file cannot be opened: the run ends on `message`
  // (false), or, for a check that names every missing file in one pass,
  // goes on as if the sprite's data were absent (true): its numbers are
  // read and it is stored without data, which only an archive in memory
  // may be.
  virtual bool goesPastMissingFile(const std::string& message) = 0;
  // The sprite about to be stored is a link by name to the earlier sprite
  // of `earlierName`, which the run took for the same file.
  virtual void linkedByName(const std::string& earlierName) = 0;
  // The run reached its end and prints this summary.
  virtual void summarised(const SummaryInput& summary) = 0;
  // The run ends on this fatal line, after the last answer it was told of.
  virtual void failed(const std::string& message) = 0;
  // The run has read its last answer; `unread` holds the rest of the
  // answers, as text, for the check to count.
  virtual void answersEnded(std::istream& unread) = 0;
};

}  // namespace celbind

#endif  // CELBIND_DRIVER_RUN_OBSERVER_H_
