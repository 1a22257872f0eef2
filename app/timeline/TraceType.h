#pragma once

/// The kind of a timeline track; stored as a number in the project file's Trace element.
/// Only the main track carries transitions.
enum TraceType {
    TraceTypeMain = 0,         // main media track with its transition row
    TraceTypeOverlayMedia = 1, // picture in picture
    TraceTypeText = 2,
    TraceTypeAudio = 3,
    TraceTypeFilter = 4,
    TraceTypeOverlay = 5,
    TraceTypeElement = 6,
};
