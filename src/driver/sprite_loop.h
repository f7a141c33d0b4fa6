#ifndef CELBIND_DRIVER_SPRITE_LOOP_H_
#define CELBIND_DRIVER_SPRITE_LOOP_H_

#include "driver/answer_reader.h"
#include "driver/run_state.h"

namespace celbind {

// Turns answer blocks into sprites until an empty name or the end of input.
// A block cut short by the end of input leaves no trace.
void runSpriteLoop(RunState& run, AnswerReader& answers, Console& console);

}  // namespace celbind

#endif  // CELBIND_DRIVER_SPRITE_LOOP_H_
