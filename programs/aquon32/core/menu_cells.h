#pragma once
// The cells of MenuState that stand for the flow packages, solvers and data
// sets: (i, j) as the model menus' check marks use them. A cell holding 2 is
// on; anything else is off.
#include "aquon32/core/model_settings.h"

namespace aq {

struct MenuCell {
  int i, j;
};

namespace cells {
inline constexpr MenuCell SteadyState{1, 3}, Transient{1, 4};
inline constexpr MenuCell MeshColumns{2, 3}, MeshRows{2, 4}, LayerElevations{2, 6};
inline constexpr MenuCell LayerType{2, 7}, Ibound{2, 8}, Wetting{2, 9};
inline constexpr MenuCell Porosity{3, 3}, SpecificStorage{3, 4}, HorizontalK{3, 5},
    VerticalK{3, 6}, VerticalLeakance{3, 7}, InitialHeads{3, 9}, Transmissivity{3, 10},
    StorageCoefficient{3, 11};
inline constexpr MenuCell Well{4, 3}, Drain{4, 4}, River{4, 5}, Evapotranspiration{4, 6},
    GeneralHead{4, 7}, Recharge{4, 8}, Stream{4, 9}, InterbedStorage{4, 10},
    TimeVariantHead{4, 11};
inline constexpr MenuCell Sip{5, 3}, Ssor{5, 4}, Pcg2{5, 5}, De45{5, 6};
inline constexpr MenuCell SpecificYield{7, 4}, Barriers{7, 5}, Top{7, 6}, Bottom{7, 7},
    Reservoir{7, 8}, Density{7, 9}, FlowOutputControl{7, 10};
}  // namespace cells

inline bool Is_On(const MenuState& state, MenuCell cell) { return state(cell.i, cell.j) == 2; }

}  // namespace aq
