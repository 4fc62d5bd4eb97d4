#ifndef PELMORA_EFFECTS_H
#define PELMORA_EFFECTS_H

// What the effects offer one another and the start-up: the dialogs' builders
// and the passes that other effects reuse, and the immediate effects' passes
// without their undo snapshot, for the benchmarks. Each runs on FX::bmp.
namespace RotateHue {
void init();
}
namespace AutoCorrect {
void init();
}
namespace Restore {
void init();
}
namespace RemoveDust {
void init();
}
namespace ApplyPalette {
void init();
}
namespace StainedGlass {
void init();
}
namespace GaussianBlur {
void init();
}
namespace Sharpen {
void init();
}
namespace UnsharpMask {
void init();
}
namespace ConvolutionMatrix {
void init();
}
namespace Artistic {
void init();
}

namespace Normalize {
// False when Esc stopped it.
bool apply();
} // namespace Normalize
namespace Invert {
void apply();
}
namespace Equalize {
void apply();
}
namespace ValueStretch {
void apply();
}
namespace Saturate {
void apply();
}
namespace InvertAlpha {
void apply();
}
namespace CorrectionMatrix {
void apply();
}
namespace Desaturate {
void apply();
}
namespace Colorize {
void apply();
}

#endif
