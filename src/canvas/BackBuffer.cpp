#include "canvas/BackBuffer.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>

// The X11 layer: the pixels live in a shared-memory segment (or ordinary
// memory when the server cannot share) wrapped in an XImage of the default
// visual, so copying a rectangle is a single XShmPutImage or XPutImage. When
// the visual is not 32-bit true colour with the usual masks, the toolkit's
// image drawing converts instead, and the pixels keep the program's own
// red-first layout.
struct BackBuffer::Impl {
  XImage *image = nullptr;
  XShmSegmentInfo shm{};
  bool use_shm = false;
};

namespace {
bool nativeLayout(Visual *visual, int depth) {
  return visual->c_class == TrueColor && (depth == 24 || depth == 32) &&
         visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
         visual->blue_mask == 0xff;
}

bool shm_failed;
int shmError(Display *, XErrorEvent *) {
  shm_failed = true;
  return 0;
}
} // namespace

BackBuffer::BackBuffer()
    : data(nullptr), w(1), h(1), swap(false), impl(new Impl) {
  fl_open_display();
  // The whole X screen, all monitors included: the toolkit's own screen size
  // is the desktop's work area (or the first monitor alone), which a window
  // may outgrow.
  w = std::max(DisplayWidth(fl_display, fl_screen), 1);
  h = std::max(DisplayHeight(fl_display, fl_screen), 1);
  const size_t bytes = (size_t)w * (size_t)h * 4;

  if (nativeLayout(fl_visual->visual, fl_visual->depth)) {
    swap = true;
    if (XShmQueryExtension(fl_display)) {
      impl->image =
          XShmCreateImage(fl_display, fl_visual->visual, fl_visual->depth,
                          ZPixmap, nullptr, &impl->shm, w, h);
      if (impl->image && impl->image->bytes_per_line == w * 4) {
        impl->shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (impl->shm.shmid >= 0) {
          impl->shm.shmaddr = (char *)shmat(impl->shm.shmid, nullptr, 0);
          impl->shm.readOnly = False;
          shm_failed = false;
          XErrorHandler old = XSetErrorHandler(shmError);
          if (impl->shm.shmaddr != (char *)-1 &&
              XShmAttach(fl_display, &impl->shm)) {
            XSync(fl_display, False);
          } else {
            shm_failed = true;
          }
          XSetErrorHandler(old);
          // Marked for removal now; it goes when both sides detach.
          shmctl(impl->shm.shmid, IPC_RMID, nullptr);
          if (!shm_failed) {
            impl->image->data = impl->shm.shmaddr;
            impl->use_shm = true;
            data = (int *)impl->shm.shmaddr;
          } else if (impl->shm.shmaddr != (char *)-1) {
            shmdt(impl->shm.shmaddr);
          }
        }
      }
      if (!impl->use_shm && impl->image) {
        impl->image->data = nullptr;
        XDestroyImage(impl->image);
        impl->image = nullptr;
      }
    }
    if (!impl->use_shm) {
      data = (int *)std::calloc(bytes, 1);
      impl->image =
          XCreateImage(fl_display, fl_visual->visual, fl_visual->depth, ZPixmap,
                       0, (char *)data, w, h, 32, w * 4);
    }
  } else {
    data = (int *)std::calloc(bytes, 1);
  }
}

BackBuffer::~BackBuffer() {
  beginWrite();
  if (impl->use_shm) {
    XShmDetach(fl_display, &impl->shm);
    impl->image->data = nullptr;
    XDestroyImage(impl->image);
    shmdt(impl->shm.shmaddr);
  } else {
    if (impl->image) {
      impl->image->data = nullptr;
      XDestroyImage(impl->image);
    }
    std::free(data);
  }
  delete impl;
}

void BackBuffer::beginWrite() {
  if (!pending)
    return;
  // A reply that came meanwhile (the toolkit's, or a wait for the screen)
  // may already tell that the server has handled the copy; otherwise a round
  // trip does, for the server handles requests in order.
  if ((long)(LastKnownRequestProcessed(fl_display) - put_request) < 0)
    XSync(fl_display, False);
  pending = false;
}

void BackBuffer::copy(int sx, int sy, int cw, int ch, int wx, int wy) {
  // A window may be larger than the screen, and its view than the buffer:
  // the server refuses a copy from beyond the image as a whole.
  if (sx < 0) {
    cw += sx;
    wx -= sx;
    sx = 0;
  }
  if (sy < 0) {
    ch += sy;
    wy -= sy;
    sy = 0;
  }
  cw = std::min(cw, w - sx);
  ch = std::min(ch, h - sy);
  if (cw <= 0 || ch <= 0)
    return;
  if (impl->use_shm) {
    // The server reads the shared pixels when it gets to the request: the
    // next write waits for it (beginWrite), while the program goes on.
    XShmPutImage(fl_display, fl_window, fl_gc, impl->image, sx, sy, wx, wy, cw,
                 ch, False);
    put_request = NextRequest(fl_display) - 1;
    pending = true;
  } else if (impl->image) {
    XPutImage(fl_display, fl_window, fl_gc, impl->image, sx, sy, wx, wy, cw,
              ch);
  } else {
    fl_draw_image((const unsigned char *)(data + (size_t)sy * w + sx), wx, wy,
                  cw, ch, 4, w * 4);
  }
}
