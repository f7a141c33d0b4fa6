#ifndef CELBIND_DRIVER_RUN_STATE_H_
#define CELBIND_DRIVER_RUN_STATE_H_

#include "archive/archive_records.h"
#include "archive/archive_writer.h"
#include "common/console.h"
#include "common/input_file.h"
#include "driver/group_register.h"
#include "driver/run_observer.h"
#include "driver/run_options.h"
#include "driver/run_stats.h"
#include "linking/file_table.h"
#include "palette/palette.h"
#include "palette/palette_in_force.h"
#include "reencode/crop_cache.h"
#include "reencode/work_ahead.h"

namespace celbind {

// Everything one run shares, created at start-up and kept to its end.
struct RunState {
  RunOptions options;
  PaletteType paletteType = PaletteType::Individual;
  Archive archive;
  FileTable files;
  GroupRegister groups;
  RunStats stats;
  LastPalette lastPalette;
  PaletteInForce paletteInForce;  // what readers apply to the next sprite sharing a palette
  ByteBuffer buffer;  // each sprite's data, reused from sprite to sprite
  RunObserver* observer = nullptr;  // told of each answer and sprite when set
  WorkAhead* workAhead = nullptr;   // prepares the coming graphic files when set
  CropCache* cropCache = nullptr;   // crops kept from an earlier run when set
};

}  // namespace celbind

#endif  // CELBIND_DRIVER_RUN_STATE_H_
