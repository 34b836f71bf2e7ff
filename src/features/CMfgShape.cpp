/*
 * Builds each profile shape by handing its kind constant to the base and storing the arguments as
 * they come. No dimension is checked or derived from another, so keeping them consistent is up to
 * the caller. Numbered radii go into an array, with radius1 at index 0, which is the order the
 * getters rely on.
 */
#include "features/CMfgShape.h"

CMfgRectangleShape::CMfgRectangleShape(double length, double width, double minCornerRadius,
                                       double radius1, double radius2, double radius3,
                                       double radius4)
    : CMfgShape(MFG_SHAPE_RECTANGLE),
      m_length(length),
      m_width(width),
      m_minCornerRadius(minCornerRadius),
      m_radius{radius1, radius2, radius3, radius4} {}

CMfgCircleShape::CMfgCircleShape(double radius) : CMfgShape(MFG_SHAPE_CIRCLE), m_radius(radius) {}

CMfgObroundShape::CMfgObroundShape(double length, double width, double cornerRadius)
    : CMfgShape(MFG_SHAPE_OBROUND),
      m_length(length),
      m_width(width),
      m_cornerRadius(cornerRadius) {}

// All thirteen parameters are doubles, so swapped arguments compile silently. The five dimensions
// come first, then the radii, with radius8 ending up in m_radius[7].
CMfgTeeShape::CMfgTeeShape(double width, double crossBarWidth, double depth, double crossBarDepth,
                           double offset, double radius1, double radius2, double radius3,
                           double radius4, double radius5, double radius6, double radius7,
                           double radius8)
    : CMfgShape(MFG_SHAPE_TEE),
      m_width(width),
      m_crossBarWidth(crossBarWidth),
      m_depth(depth),
      m_crossBarDepth(crossBarDepth),
      m_offset(offset),
      m_radius{radius1, radius2, radius3, radius4, radius5, radius6, radius7, radius8} {}

// The angles stand between the height and the radii; a radius passed in their place would be
// stored as radians.
CMfgUShape::CMfgUShape(double width, double height, double angle1, double angle2, double radius1,
                       double radius2, double radius3, double radius4)
    : CMfgShape(MFG_SHAPE_U),
      m_width(width),
      m_height(height),
      m_angle1(angle1),
      m_angle2(angle2),
      m_radius{radius1, radius2, radius3, radius4} {}

CMfgIrregularShape::CMfgIrregularShape(double boundLength, double boundWidth,
                                       double minCornerRadius, double channelWidth)
    : CMfgShape(MFG_SHAPE_IRREGULAR),
      m_boundLength(boundLength),
      m_boundWidth(boundWidth),
      m_minCornerRadius(minCornerRadius),
      m_channelWidth(channelWidth) {}
