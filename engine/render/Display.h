#pragma once

class QImage;

// Debugging aid: shows `image` in a black top-level dialog, made on the first call; later calls
// replace the picture and then block the calling thread for one second. GUI thread only.
void Display(QImage& image);
