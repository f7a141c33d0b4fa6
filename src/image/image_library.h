#ifndef CELBIND_IMAGE_IMAGE_LIBRARY_H_
#define CELBIND_IMAGE_IMAGE_LIBRARY_H_

#include <mutex>

namespace celbind {

// Starts the image library once per process, with the system driver that
// needs no display. Later calls, from any thread, do nothing.
//
// Once started, two threads may decode, crop and encode PCX images at the
// same time, each on images and memory files of its own: on those paths
// the library reads only settings made here, and its one shared word, the
// error number, is only ever set to zero (see image_library.cc). The
// library's counter of sub-image identities is the exception; a sub-image
// is made under lockForSubImage().
void startImageLibrary();

// Held while the library makes a sub-image, which takes the next number of
// a counter shared by every image.
std::unique_lock<std::mutex> lockForSubImage();

}  // namespace celbind

#endif  // CELBIND_IMAGE_IMAGE_LIBRARY_H_
