/*
 * Describes a profile as a kind tag plus the dimensions that belong to that kind. A reader asks
 * the base for the tag, then casts to the matching class to reach the dimensions, so tag and class
 * must agree. The derived constructors ensure this by each passing a fixed tag. There are no
 * setters: the values come from the constructor and change only when a whole shape is assigned.
 */
#pragma once

// Planar profile shapes of milling features: a kind and its named dimensions (metres, angles
// in radians), for a host that picks a machining strategy without reading profile geometry.
// Plain values; a milling feature owns the shapes it is given and deletes them through the
// base.

#include "base/FRExport.h"
#include "features/MfgFeatureType.h"

class FR_API CMfgShape {
 public:
  // Gives a plain shape of kind MFG_SHAPE_NONE, which carries no dimensions to cast for.
  CMfgShape() = default;
  // Copying a derived shape into a plain CMfgShape keeps the kind but drops the dimensions, so
  // copy through the derived type.
  CMfgShape(const CMfgShape&) = default;
  CMfgShape& operator=(const CMfgShape&) = default;
  // Virtual because owners delete shapes through a base pointer; the derived destructor must run
  // then.
  virtual ~CMfgShape() = default;

  // Not virtual: it reads the stored tag, so a new kind of shape must pass its tag to the
  // protected constructor instead of overriding this.
  MfgShapeType GetType() const { return m_type; }

 protected:
  // Protected, so outside code cannot put an arbitrary tag on a plain shape.
  explicit CMfgShape(MfgShapeType type) : m_type(type) {}

 private:
  MfgShapeType m_type = MFG_SHAPE_NONE;
};

// The minimum corner radius is a value of its own, not computed from the four radii: with radii 2,
// 3, 3 and 5, GetMinCornerRadius still returns whatever the caller passed.
class FR_API CMfgRectangleShape : public CMfgShape {
 public:
  CMfgRectangleShape(double length, double width, double minCornerRadius, double radius1,
                     double radius2, double radius3, double radius4);

  double GetLength() const { return m_length; }
  double GetWidth() const { return m_width; }
  double GetMinCornerRadius() const { return m_minCornerRadius; }
  double GetRadius1() const { return m_radius[0]; }
  double GetRadius2() const { return m_radius[1]; }
  double GetRadius3() const { return m_radius[2]; }
  double GetRadius4() const { return m_radius[3]; }

 private:
  double m_length;
  double m_width;
  double m_minCornerRadius;
  double m_radius[4];
};

class FR_API CMfgCircleShape : public CMfgShape {
 public:
  explicit CMfgCircleShape(double radius);

  double GetRadius() const { return m_radius; }

 private:
  double m_radius;
};

// The corner radius is stored separately and is not worked out from the width.
class FR_API CMfgObroundShape : public CMfgShape {
 public:
  CMfgObroundShape(double length, double width, double cornerRadius);

  double GetLength() const { return m_length; }
  double GetWidth() const { return m_width; }
  double GetCornerRadius() const { return m_cornerRadius; }

 private:
  double m_length;
  double m_width;
  double m_cornerRadius;
};

// The getters count radii from 1 and the array from 0, so GetRadius5 reads m_radius[4]. A change
// to the order must be made in both.
class FR_API CMfgTeeShape : public CMfgShape {
 public:
  CMfgTeeShape(double width, double crossBarWidth, double depth, double crossBarDepth,
               double offset, double radius1, double radius2, double radius3, double radius4,
               double radius5, double radius6, double radius7, double radius8);

  double GetWidth() const { return m_width; }
  double GetCrossBarWidth() const { return m_crossBarWidth; }
  double GetDepth() const { return m_depth; }
  double GetCrossBarDepth() const { return m_crossBarDepth; }
  double GetOffset() const { return m_offset; }
  double GetRadius1() const { return m_radius[0]; }
  double GetRadius2() const { return m_radius[1]; }
  double GetRadius3() const { return m_radius[2]; }
  double GetRadius4() const { return m_radius[3]; }
  double GetRadius5() const { return m_radius[4]; }
  double GetRadius6() const { return m_radius[5]; }
  double GetRadius7() const { return m_radius[6]; }
  double GetRadius8() const { return m_radius[7]; }

 private:
  double m_width;
  double m_crossBarWidth;
  double m_depth;
  double m_crossBarDepth;
  double m_offset;
  double m_radius[8];
};

class FR_API CMfgUShape : public CMfgShape {
 public:
  CMfgUShape(double width, double height, double angle1, double angle2, double radius1,
             double radius2, double radius3, double radius4);

  double GetWidth() const { return m_width; }
  double GetHeight() const { return m_height; }
  double GetAngle1() const { return m_angle1; }
  double GetAngle2() const { return m_angle2; }
  double GetRadius1() const { return m_radius[0]; }
  double GetRadius2() const { return m_radius[1]; }
  double GetRadius3() const { return m_radius[2]; }
  double GetRadius4() const { return m_radius[3]; }

 private:
  double m_width;
  double m_height;
  double m_angle1;
  double m_angle2;
  double m_radius[4];
};

// Holds bounding dimensions in place of the individual corner radii that the rectangle, tee and U
// shapes list.
class FR_API CMfgIrregularShape : public CMfgShape {
 public:
  CMfgIrregularShape(double boundLength, double boundWidth, double minCornerRadius,
                     double channelWidth);

  double GetBoundLength() const { return m_boundLength; }
  double GetBoundWidth() const { return m_boundWidth; }
  double GetMinCornerRadius() const { return m_minCornerRadius; }
  double GetChannelWidth() const { return m_channelWidth; }

 private:
  double m_boundLength;
  double m_boundWidth;
  double m_minCornerRadius;
  double m_channelWidth;
};
