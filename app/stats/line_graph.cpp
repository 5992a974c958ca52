/*
 * Draws a score series as a line graph and keeps the line in step with its points while they
 * animate in. OnDisplayData splits the series into played and missing positions, places points,
 * markers and labels, then calls UpdateLines. That method reads where the points are at the
 * moment, not where they are heading, and sets connectors, trails and the filled area from it;
 * OnLateFrame repeats it while the point container is in progress. _drawnIndex ties the steps
 * together: it maps the kth drawn point to its place in the series, and a jump in it marks a gap.
 */
#include "app/stats/line_graph.h"

#include <algorithm>
#include <cmath>

#include "app/stats/stats_look.h"
#include "engine/ui/rect_transform.h"

namespace {
// How far an x label may reach past the plot's ends: into the plot's side margins, short of the
// graph's edge (its mask).
constexpr float kLabelOverhang = 56;
}  // namespace

// --- LineGraphPoint

void LineGraphPoint::SetPosition(engine::Vector3 position) {
  if (auto* rect = Owner()->GetComponent<engine::RectTransform>())
    rect->SetAnchoredPosition3D(position);
}

engine::Vector3 LineGraphPoint::Position() const {
  auto* rect = Owner()->GetComponent<engine::RectTransform>();
  // Without a rect the result is the origin, which a caller can't tell from a point really placed
  // there.
  return rect ? rect->AnchoredPosition3D() : engine::Vector3{};
}

void LineGraphPoint::SetPointColor(engine::Color color) {
  if (engine::Graphic* g = _colorGraphic.Get()) g->SetColor(color);
}

void LineGraphPoint::SetPointSize(bool large) {
  if (_pointSizes.empty()) return;
  // With a single size in the list the high score falls back to it; an empty list leaves the
  // template's size alone.
  const float size = _pointSizes[large && _pointSizes.size() > 1 ? 1 : 0];
  if (auto* rect = Owner()->GetComponent<engine::RectTransform>()) rect->SetSizeDelta({size, size});
}

SequencedRectTransform* LineGraphPoint::Sequence() const {
  return Owner()->GetComponent<SequencedRectTransform>();
}

// --- LineGraphConnector

engine::RectTransform* LineGraphConnector::Rect() {
  // Looked up on first use and again if the handle has gone empty, as this runs for each connector
  // on each animated frame.
  if (!_rectTransform) _rectTransform = Owner()->GetComponent<engine::RectTransform>();
  return _rectTransform.Get();
}

void LineGraphConnector::UpdateOrientation(engine::Vector2 positionOne,
                                           engine::Vector2 positionTwo) {
  if (engine::Image* image = _targetImage.Get()) image->SetColor(StatsLook::GameLineColor());
  engine::RectTransform* rect = Rect();
  if (!rect) return;
  const engine::Vector2 d = positionTwo - positionOne;
  rect->SetAnchoredPosition(positionOne);
  // The length runs along the object's own x axis and the rotation below turns it, so the bar
  // meets the second point only if its pivot is at its left end. From (0, 0) to (30, 40) it is 50
  // long and turned by about 53 degrees.
  rect->SetSizeDelta({std::sqrt(d.x * d.x + d.y * d.y), _thickness});
  // The angle between d and the x axis, negative when the second point lies lower.
  const float angle = std::atan2(d.y, d.x) * 57.29578f;
  Owner()->SetLocalRotation(engine::Quaternion::Euler(0, 0, angle));
}

// --- LineGraphTrail

void LineGraphTrail::UpdateOrientation(engine::Vector3 pointPosition) {
  if (!_rectTransform) _rectTransform = Owner()->GetComponent<engine::RectTransform>();
  engine::RectTransform* rect = _rectTransform.Get();
  if (!rect) return;
  rect->SetAnchoredPosition({pointPosition.x, pointPosition.y});
  // The width stays as the template set it. A point that dips below the baseline while moving
  // gives height 0, not a negative size.
  rect->SetSizeDelta({rect->SizeDelta().x, std::max(0.0f, pointPosition.y)});
}

// --- LineGraphFadeMesh

void LineGraphFadeMesh::UpdateVertices(const std::vector<engine::Handle<LineGraphPoint>>& points,
                                       int32_t startIndex, int32_t endIndex, engine::Vector2 size,
                                       const std::vector<bool>& joined) {
  if (points.empty()) return;
  // Only the difference of the two indices counts; the points themselves are read from the front
  // of the list, since it holds drawn points and not series positions.
  const int32_t segments = endIndex - startIndex;
  // One segment (two points) already has an area under it.
  if (segments < 1) {
    Owner()->SetActive(false);
    return;
  }
  Owner()->SetActive(true);
  _vertices.assign(4 * static_cast<size_t>(segments), {});
  _UV.assign(_vertices.size(), {});
  _triangles.assign(6 * static_cast<size_t>(segments), 0);
  const engine::Vector2 half = size * 0.5f;
  auto at = [&](int32_t k) {
    LineGraphPoint* p = static_cast<size_t>(k) < points.size() ? points[k].Get() : nullptr;
    // A lost point counts as the origin, so the buffers keep their size of four vertices and six
    // indices per segment.
    if (!p) return engine::Vector2{0, 0};
    engine::Vector3 v = p->Position();
    return engine::Vector2{v.x, v.y};
  };
  auto uv = [&](engine::Vector2 p) {
    return engine::Vector2{size.x != 0 ? p.x / size.x : 0, size.y != 0 ? p.y / size.y : 0};
  };
  for (int32_t k = 0; k < segments; ++k) {
    engine::Vector2 a = at(k), b = at(k + 1);
    // Both tops drop to the baseline but keep their x, so the gap has no area and the quads stay
    // side by side.
    if (static_cast<size_t>(k) < joined.size() && !joined[static_cast<size_t>(k)]) a.y = b.y = 0;
    const engine::Vector2 quad[4] = {{a.x, 0}, a, b, {b.x, 0}};
    for (int i = 0; i < 4; ++i) {
      // For an area of 800 × 400, a segment from (0, 100) to (200, 50) gives the vertices (-400,
      // -200), (-400, -100), (-200, -150), (-200, -200) and the UVs (0, 0), (0, 0.25), (0.25,
      // 0.125), (0.25, 0).
      _vertices[4 * k + i] = quad[i] - half;
      _UV[4 * k + i] = uv(quad[i]);
    }
    const int32_t base = 4 * k;
    const int32_t tri[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    std::copy(std::begin(tri), std::end(tri), _triangles.begin() + 6 * k);
  }
  UpdateGeometry();
}

void LineGraphFadeMesh::UpdateGeometry() {
  if (_vertices.size() < 4) {
    SetPoints({});
    return;
  }
  // The quads share their upright edges: bottom-left, every top (a flat segment across a gap
  // takes the outline down to the baseline and back up), bottom-right.
  std::vector<engine::Vector2> outline;
  const size_t segments = _vertices.size() / 4;
  outline.reserve(2 * segments + 2);
  auto add = [&outline](engine::Vector2 p) {
    // Neighbouring joined quads repeat their shared top, and this drops the second copy. Exact
    // comparison is enough, as both copies come from the same point by the same sum. Two joined
    // segments so give 5 outline points instead of 6.
    if (outline.empty() || outline.back().x != p.x || outline.back().y != p.y) outline.push_back(p);
  };
  add(_vertices[0]);
  for (size_t k = 0; k < segments; ++k) {
    add(_vertices[4 * k + 1]);
    add(_vertices[4 * k + 2]);
  }
  add(_vertices[4 * (segments - 1) + 3]);
  SetRelative(false);
  SetPoints(std::move(outline));
}

// --- LineGraph

void LineGraph::OnDisplayData() {
  const engine::Color gameColor = StatsLook::GameColor();
  const engine::Vector2 area = ContentSize();
  const float H = area.y, W = area.x;
  engine::RectTransform* highLine = _highScoreLine.Get();
  if (_highPoint == 0) {
    if (highLine) highLine->SetAnchoredPosition({0, -H});
    // Keeps the divisions by _highPoint below defined. It also means that the zeros of such a
    // series don't equal the top, so none is highlighted.
    _highPoint = 1;
  } else if (highLine) {
    // At the top of the scale, also after an all-zero series had moved it away.
    highLine->SetAnchoredPosition({0, H});
  }
  const int32_t n = static_cast<int32_t>(_dataPointList.size());
  // With 5 positions on a width of 800 the step is 200 and x runs from 0 to 800. A single position
  // has no step and goes to the middle.
  const float step = n > 1 ? W / static_cast<float>(n - 1) : 0;
  auto xOf = [&](int32_t i) { return n > 1 ? step * static_cast<float>(i) : W * 0.5f; };

  // Missing games: a marker on the baseline, no point.
  _drawnIndex.clear();
  int32_t markers = 0;
  for (int32_t i = 0; i < n; ++i) {
    // Zero is a real score and gets a point. The values 120, -1, 300, 80 give _drawnIndex {0, 2,
    // 3} and one marker at position 1.
    if (_dataPointList[i].Value >= 0) {
      _drawnIndex.push_back(i);
      continue;
    }
    if (auto* marker = GetListPrefab(_nullPointList, markers, _nullPointPrefab, nullptr, _dataPointHolder.Get()))
      marker->SetAnchoredPosition({xOf(i), 0});
    ++markers;
  }
  DisableExtras(_nullPointList, markers);
  _pointStartIndex = _drawnIndex.empty() ? n : _drawnIndex.front();
  _drawnPoints = static_cast<int32_t>(_drawnIndex.size());

  for (int32_t k = 0; k < _drawnPoints; ++k) {
    const int32_t i = _drawnIndex[static_cast<size_t>(k)];
    const float value = _dataPointList[i].Value;
    LineGraphPoint* point =
        GetListPrefab(_pointList, k, _pointPrefab, _dataPointSequencedContainer.Get(),
                      _dataPointHolder.Get());
    if (!point) continue;
    // With H = 400 and a top of 200, a value of 50 lands at y = 100.
    const engine::Vector3 target{xOf(i), H / _highPoint * std::max(0.0f, value), 0};
    point->SetPosition(target);
    if (SequencedRectTransform* seq = point->Sequence()) {
      // The target is set before Initialize, which puts the point back to its start pose. From
      // then on its position can differ from the target until the animation ends.
      seq->SetTargetPosition(target);
      seq->Initialize(nullptr);
    }
    // Several games that share the top score are all highlighted.
    const bool high = value == _highPoint;
    point->SetPointColor(high ? _highScoreColor : gameColor);
    point->SetPointSize(high);
  }
  DisableExtras(_pointList, _drawnPoints);
  DisableExtras(_trailList, _drawnPoints);

  if (engine::RectTransform* avg = _avgScoreLine.Get())
    avg->SetAnchoredPosition({0, H / _highPoint * _avgPoint});

  // Starting at the minimum makes the first label show. With a step of 30 and a minimum of 80 the
  // distance then grows 30, 60, 90, so positions 0, 3 and 6 are named.
  float spacing = _minTextSpacing;
  // Every position has its label, a missing game's too: a week reads by its days.
  const int32_t labels = n;
  for (int32_t k = 0; k < labels; ++k) {
    const int32_t i = k;
    engine::Label* label = GetListPrefab(_textList, k, _textPrefab, _textContainer.Get());
    if (!label) continue;
    if (spacing >= _minTextSpacing) {
      label->SetText(_dataPointList[i].Name);
      spacing = 0;
    } else {
      label->SetText("");
    }
    if (engine::RectTransform* rect = label->GetRectTransform()) {
      // A word wider than its slot at either end stays inside the graph's margins.
      const float half = label->GetPreferredValues(label->Text(), 0).x / 2;
      // On a width of 800 a first label 160 wide moves from x = 0 to 24, so its left edge stops at
      // -56. The W / 2 terms keep the lower bound from passing the upper one when a word is too
      // wide for the graph, which std::clamp requires.
      const float x = std::clamp(xOf(i), std::min(W / 2, half - kLabelOverhang),
                                 std::max(W / 2, W + kLabelOverhang - half));
      rect->SetAnchoredPosition({x, 0});
      rect->SetSizeDelta({std::max(n > 1 ? step : W, 2 * half), rect->SizeDelta().y});
    }
    spacing += step;
  }
  DisableExtras(_textList, std::max(0, labels));

  // Needs the points and _drawnIndex of this pass. It also gives the line its pose when no
  // animation follows, since OnLateFrame then does nothing.
  UpdateLines();
  if (SequenceHandler* out = _sequenceOut.Get()) out->StopSequence();
  if (SequenceHandler* in = _sequenceIn.Get()) in->PlaySequence();
}

void LineGraph::OnHideData() {
  if (SequenceHandler* in = _sequenceIn.Get()) in->StopSequence();
  if (SequenceHandler* out = _sequenceOut.Get()) out->PlaySequence();
}

void LineGraph::OnLateFrame() {
  SequencedContainer* container = _dataPointSequencedContainer.Get();
  if (container && container->InProgress()) UpdateLines();
}

void LineGraph::UpdateLines() {
  // The pool may hold more points than are drawn, left from a longer series; only the first m
  // count.
  const int32_t m = std::min<int32_t>(_drawnPoints, static_cast<int32_t>(_pointList.size()));
  auto pos = [&](int32_t k) {
    LineGraphPoint* p = _pointList[k].Get();
    return p ? p->Position() : engine::Vector3{};
  };
  // A missing game between two points breaks the line.
  std::vector<bool> joined;
  for (int32_t j = 0; j + 1 < m; ++j) {
    // Consecutive series positions are joined: in {0, 2, 3} the first pair is a gap and the second
    // a line.
    const bool next = static_cast<size_t>(j + 1) < _drawnIndex.size() &&
                      _drawnIndex[static_cast<size_t>(j + 1)] == _drawnIndex[static_cast<size_t>(j)] + 1;
    joined.push_back(next);
    LineGraphConnector* line =
        GetListPrefab(_lineList, j, _linePrefab, _lineConnectorContainer.Get());
    if (!line) continue;
    const engine::Vector3 a = pos(j), b = pos(j + 1);
    line->UpdateOrientation({a.x, a.y}, {b.x, b.y});
    // The connector is fetched even for a gap and then hidden, so that its index in the pool stays
    // equal to the segment's.
    if (!next) line->Owner()->SetActive(false);
  }
  DisableExtras(_lineList, std::max(0, m - 1));
  for (int32_t j = 0; j < m; ++j)
    if (LineGraphTrail* trail =
            GetListPrefab(_trailList, j, _pointTrailPrefab, _pointTrailContainer.Get()))
      trail->UpdateOrientation(pos(j));
  DisableExtras(_trailList, m);
  if (LineGraphFadeMesh* fade = _fadeMaskController.Get())
    fade->UpdateVertices(_pointList, _pointStartIndex, _pointStartIndex + m - 1, ContentSize(), joined);
}
