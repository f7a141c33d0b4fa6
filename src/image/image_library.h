#ifndef CELBIND_IMAGE_IMAGE_LIBRARY_H_
#define CELBIND_IMAGE_IMAGE_LIBRARY_H_

namespace celbind {

// Starts the image library once per process, with the system driver that
// needs no display. Later calls do nothing.
void startImageLibrary();

}  // namespace celbind

#endif  // CELBIND_IMAGE_IMAGE_LIBRARY_H_
