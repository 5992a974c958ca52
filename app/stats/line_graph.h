#pragma once
// The score-history graph: points joined by lines over a filled area, thinned x labels, the
// high score highlighted, and the average line. Positions are anchored positions in the
// plotting area (`_graphContent`) from its bottom-left corner; every child template anchors
// there.
//
// Drawing n points (`OnDisplayData`), with H × W the area and step = W / (n − 1):
// - an all-zero series (scale top 0) moves the high-score line below the area and takes 1 as
//   the scale top; otherwise the line goes to the top, (0, H);
// - values below 0 are missing games (days or months without a game): a null marker each at
//   (step × i, 0), and no point; the line breaks there;
// - every other value i is a point at (step × i, H / top × value) (a single point sits in the
//   middle); the point's
//   sequenced rectangle aims there and starts from its start pose, so the data-point
//   container's animation brings it in. A value equal to the top is highlighted
//   (`_highScoreColor`, large); the others take the game colour;
// - the average line goes to (0, H / top × average);
// - labels, one per position (missing games included): the first shows its name, and after
//   that the first label at least `_minTextSpacing` further on, and so on; the others are empty;
// - `_sequenceIn` plays. `OnHideData` plays `_sequenceOut`.
// While the data-point container animates (and once when drawing), the connectors join
// consecutive points without a missing one between them, the trails drop from each point to the baseline and the fade area is
// rebuilt from the points' current positions; after that they keep their last pose.
//
// `LineGraphFadeMesh` is the area under the line: per segment k between points k and k + 1 the
// vertices (x1, 0), (x1, y1), (x2, y2), (x2, 0) minus half the area's size (the mesh is centred
// on the area), their UVs the same points before centring divided by the size, and triangles
// (4k, 4k+1, 4k+2), (4k, 4k+2, 4k+3); it draws them as one filled polygon. A segment across a
// gap (`joined` false) lies flat on the baseline. No points: nothing changes. No segment: the
// mesh's object is hidden.

#include <cstdint>
#include <string>
#include <vector>

#include "app/stats/stats_graph.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/shapes.h"
#include "ui/sequence/sequenced_element.h"
#include "ui/sequence/sequenced_transforms.h"

class LineGraphPoint : public engine::Component {
 public:
  engine::Handle<engine::Graphic> _colorGraphic;
  std::vector<float> _pointSizes{26, 40};  // normal, high score

  void SetPosition(engine::Vector3 position);
  engine::Vector3 Position() const;
  void SetPointColor(engine::Color color);
  void SetPointSize(bool large);
  SequencedRectTransform* Sequence() const;
};

class LineGraphConnector : public engine::Component {
 public:
  engine::Handle<engine::Image> _targetImage;
  float _thickness = 4;

  // From p1 to p2: anchored at p1, as long as the distance, turned to p2 (the angle below the
  // x axis is negative).
  void UpdateOrientation(engine::Vector2 positionOne, engine::Vector2 positionTwo);

 private:
  engine::RectTransform* Rect();
  engine::Handle<engine::RectTransform> _rectTransform;
};

class LineGraphTrail : public engine::Component {
 public:
  // A bar from the point down to the baseline: anchored at the point, its height the point's y.
  void UpdateOrientation(engine::Vector3 pointPosition);

 private:
  engine::Handle<engine::RectTransform> _rectTransform;
};

class LineGraphFadeMesh : public engine::UIPolygon {
 public:
  // `joined[k]`: segment k joins its points (missing or shorter: every segment does).
  void UpdateVertices(const std::vector<engine::Handle<LineGraphPoint>>& dataPoints,
                      int32_t startIndex, int32_t endIndex, engine::Vector2 size,
                      const std::vector<bool>& joined = {});
  // Draws the vertices: the outline of the quads as one polygon in local units.
  void UpdateGeometry();

  const std::vector<engine::Vector2>& Vertices() const { return _vertices; }
  const std::vector<engine::Vector2>& UVs() const { return _UV; }
  const std::vector<int32_t>& Triangles() const { return _triangles; }

 private:
  std::vector<engine::Vector2> _vertices;
  std::vector<engine::Vector2> _UV;
  std::vector<int32_t> _triangles;
};

class LineGraph : public StatsGraph {
 public:
  // --- editor data (template paths and objects)
  std::string _pointPrefab;
  std::string _nullPointPrefab;
  std::string _pointTrailPrefab;
  std::string _linePrefab;
  std::string _textPrefab;
  engine::Handle<SequencedContainer> _lineConnectorContainer;
  engine::Handle<SequencedContainer> _pointTrailContainer;
  engine::Handle<SequencedContainer> _textContainer;
  engine::Handle<LineGraphFadeMesh> _fadeMaskController;
  engine::Color _highScoreColor = engine::Color::White();
  float _minTextSpacing = 80;
  engine::Handle<SequenceHandler> _sequenceIn;
  engine::Handle<SequenceHandler> _sequenceOut;

  // The pools (shown for tests).
  const std::vector<engine::Handle<LineGraphPoint>>& Points() const { return _pointList; }
  const std::vector<engine::Handle<engine::RectTransform>>& NullPoints() const {
    return _nullPointList;
  }
  const std::vector<engine::Handle<LineGraphTrail>>& Trails() const { return _trailList; }
  const std::vector<engine::Handle<LineGraphConnector>>& Connectors() const { return _lineList; }
  const std::vector<engine::Handle<engine::Label>>& Texts() const { return _textList; }
  int32_t PointStartIndex() const { return _pointStartIndex; }
  int32_t DrawnPointCount() const { return _drawnPoints; }

 protected:
  void OnDisplayData() override;
  void OnHideData() override;
  void OnLateFrame() override;

 private:
  // Connectors, trails and the fade area from the drawn points' current positions.
  void UpdateLines();

  std::vector<engine::Handle<LineGraphPoint>> _pointList;
  std::vector<engine::Handle<engine::RectTransform>> _nullPointList;
  std::vector<engine::Handle<LineGraphTrail>> _trailList;
  std::vector<engine::Handle<LineGraphConnector>> _lineList;
  std::vector<engine::Handle<engine::Label>> _textList;
  int32_t _pointStartIndex = 0;
  int32_t _drawnPoints = 0;
  std::vector<int32_t> _drawnIndex;  // the series position of each drawn point
};
