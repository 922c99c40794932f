/*
 * Holds polylines as nested ordered collections: a PolylineList of CPolyline, each a collection of
 * CNode, whose period records carry the values and concentrations. The derived collections build
 * an element from plain numbers and pass it to KeyedCollection's Add, which stores it and enforces
 * unique keys. Since elements are held by shared pointer, a change made through a returned element
 * shows in the collection too.
 */
#pragma once
// Boundary polylines (drains, rivers, general-head boundaries, streams)
// independent of the grid: nodes in real-world coordinates, each with the
// parameter values and concentrations of any number of stress periods.
// Elements are shared: a collection hands out the objects it holds.
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace aqtrak {

// An ordered container whose elements may carry a text key; positions run
// 1..Count. A position or key that is not present, or a key added twice,
// throws std::out_of_range / std::invalid_argument.
template <class T>
class KeyedCollection {
 public:
  using Element = std::shared_ptr<T>;

  // Appends (or, with an empty key and after not 0, inserts after position
  // after) and returns the element.
  Element Add(Element element, const std::string& key = {}, int after = 0) {
    // A key takes precedence over after: a keyed element goes to the end whatever position was
    // asked for.
    if (!key.empty()) {
      for (const auto& e : entries_)
        if (e.first == key) throw std::invalid_argument("The key " + key + " is already in the collection.");
      entries_.emplace_back(key, element);
    } else if (after != 0) {
      check(after);
      // begin() + after is the place just behind that position. With three elements and after = 2,
      // the new one becomes position 3 and the old third becomes position 4.
      entries_.insert(entries_.begin() + after, {std::string(), element});
    } else {
      entries_.emplace_back(std::string(), element);
    }
    return element;
  }
  // The reference points into the vector, so a later Add or Remove can leave it dangling; copy the
  // shared pointer to keep the element.
  const Element& Item(int position) const {
    check(position);
    return entries_[std::size_t(position - 1)].second;
  }
  const Element& Item(const std::string& key) const { return entries_[index_of(key)].second; }
  int Count() const { return static_cast<int>(entries_.size()); }
  // Later elements move down by one, so a loop removing by position should run from the end.
  void Remove(int position) {
    check(position);
    entries_.erase(entries_.begin() + (position - 1));
  }
  void Remove(const std::string& key) { entries_.erase(entries_.begin() + std::ptrdiff_t(index_of(key))); }
  // The elements in order (NewEnum).
  std::vector<Element> NewEnum() const {
    // The returned list is a copy that shares the elements, so adding to or removing from the
    // collection does not disturb a loop over it.
    std::vector<Element> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.second);
    return out;
  }

 private:
  void check(int position) const {
    if (position < 1 || position > Count()) throw std::out_of_range("No element at position " + std::to_string(position) + ".");
  }
  std::size_t index_of(const std::string& key) const {
    // Elements added without a key are stored under an empty one. An empty search key therefore
    // matches nothing, rather than the first of those.
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (!key.empty() && entries_[i].first == key) return i;
    throw std::out_of_range("No element under the key " + key + ".");
  }
  // A vector keeps the order and quick access by position; a search by key goes through the
  // entries one by one.
  std::vector<std::pair<std::string, Element>> entries_;
};

class CConcentrationValue {
 public:
  float c() const { return c_; }
  void set_c(float c) { c_ = c; }

 private:
  float c_ = 0;
};

class CParameterValue {
 public:
  float v() const { return v_; }
  void set_v(float v) { v_ = v; }

 private:
  float v_ = 0;
};

class ColConcentrationValue : public KeyedCollection<CConcentrationValue> {
 public:
  using KeyedCollection::Add;
  // This overload would hide the base class's Add, which the using line keeps callable for
  // elements already built.
  Element Add(float c, const std::string& key = {}) {
    auto e = std::make_shared<CConcentrationValue>();
    e->set_c(c);
    return KeyedCollection::Add(e, key);
  }
};

class ColParameterValue : public KeyedCollection<CParameterValue> {
 public:
  using KeyedCollection::Add;
  Element Add(float v, const std::string& key = {}) {
    auto e = std::make_shared<CParameterValue>();
    e->set_v(v);
    return KeyedCollection::Add(e, key);
  }
};

class CPeriodData {
 public:
  std::int16_t ParameterNumber() const { return parameter_number_; }
  void set_ParameterNumber(std::int16_t n) { parameter_number_ = n; }
  std::int16_t PeriodActive() const { return period_active_; }
  void set_PeriodActive(std::int16_t a) { period_active_ = a; }
  std::int16_t PeriodNumber() const { return period_number_; }
  void set_PeriodNumber(std::int16_t n) { period_number_ = n; }
  // Conversion follows this pointer without a test for null, so set_v must be given a collection,
  // if only an empty one; the same goes for c.
  const std::shared_ptr<ColParameterValue>& v() const { return v_; }
  void set_v(std::shared_ptr<ColParameterValue> v) { v_ = std::move(v); }
  const std::shared_ptr<ColConcentrationValue>& c() const { return c_; }
  void set_c(std::shared_ptr<ColConcentrationValue> c) { c_ = std::move(c); }

 private:
  std::int16_t parameter_number_ = 0, period_active_ = 0, period_number_ = 0;
  // A new record starts with empty collections, so its counts read 0 before anything is set.
  std::shared_ptr<ColParameterValue> v_ = std::make_shared<ColParameterValue>();
  std::shared_ptr<ColConcentrationValue> c_ = std::make_shared<ColConcentrationValue>();
};

class ColPeriodData : public KeyedCollection<CPeriodData> {
 public:
  using KeyedCollection::Add;
  // The two collections are taken over by pointer, not copied, so a caller that keeps its own
  // pointer shares them with the record.
  Element Add(std::int16_t parameter_number, std::int16_t period_active, std::int16_t period_number,
              std::shared_ptr<ColParameterValue> v, std::shared_ptr<ColConcentrationValue> c,
              const std::string& key = {}) {
    auto e = std::make_shared<CPeriodData>();
    e->set_ParameterNumber(parameter_number);
    e->set_PeriodActive(period_active);
    e->set_PeriodNumber(period_number);
    e->set_v(std::move(v));
    e->set_c(std::move(c));
    return KeyedCollection::Add(e, key);
  }
};

// One node; r1..r8, z and NodeActive are kept but play no part.
struct CNode {
  double x = 0, y = 0, z = 0;
  std::int16_t NodeActive = 0;
  double r1 = 0, R2 = 0, r3 = 0, r4 = 0, r5 = 0, r6 = 0, r7 = 0, r8 = 0;
  // The search for a period's record loops over this without a test for null, so a node without
  // records needs an empty collection.
  std::shared_ptr<ColPeriodData> PeriodDataCollection = std::make_shared<ColPeriodData>();
};

// The order of the nodes is the course of the line: neighbouring positions form the segments that
// are cut at the grid.
class CPolyline : public KeyedCollection<CNode> {
 public:
  using KeyedCollection::Add;
  // With no key, after places the node between existing ones, which changes the line's course; by
  // default it extends the line.
  Element Add(double x, double y, double z, std::int16_t node_active, const std::array<double, 8>& r,
              std::shared_ptr<ColPeriodData> periods, const std::string& key = {}, int after = 0) {
    auto n = std::make_shared<CNode>();
    n->x = x;
    n->y = y;
    n->z = z;
    n->NodeActive = node_active;
    // The array counts from 0 and the fields from 1, so r[0] goes to r1 and r[7] to r8.
    n->r1 = r[0], n->R2 = r[1], n->r3 = r[2], n->r4 = r[3], n->r5 = r[4], n->r6 = r[5], n->r7 = r[6], n->r8 = r[7];
    n->PeriodDataCollection = std::move(periods);
    return KeyedCollection::Add(n, key, after);
  }
  // Any value but 0 makes conversion find each cell's layer from the elevation value instead of
  // reading the layer value.
  std::int16_t Use_Elevation = 0;
  std::int16_t Segment_Number = 0;
  float Segment_Inflow = 0;
};

using PolylineList = KeyedCollection<CPolyline>;

}  // namespace aqtrak
