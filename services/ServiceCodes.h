#pragma once
// What the service code (tipo_serv.cod, 1 to 9) decides about a record: its
// frame, the values the record takes with the type, which checks "Registra"
// runs and how the price is computed. The frames add their own layout on top.
#include <QString>
#include "fleet/VehicleStates.h"

namespace quadrillo {

enum class FrameKind {
    Mission118,           // 1
    Standby,              // 2
    Transport,            // 3
    DoctorCar,            // 4
    AmbulanceTransport,   // 5 and 7
    DisabledTransport,    // 6
    NightDoctor,          // 8
    SpecialTransport,     // 9
};

// Set on the record when the frame of the type is built.
enum class TypeDefault {
    FirstClient,      // cliente := the first client in alphabetical order
    Client118,        // cliente := "118"
    OutcomeRegolare,  // stato := "REGOLARE"
};

struct ServiceCode {
    int cod = 0;
    FrameKind frame = FrameKind::Mission118;
    TypeDefault onType = TypeDefault::OutcomeRegolare;
    bool img118 = false;            // the 118 picture in the record's header
    bool missionChecks = false;     // crew leader, rescuer, mission number, times, colour codes
    bool needsDestination = false;  // a "REGOLARE" service names its destination
    bool needsTransported = false;  // a "REGOLARE" service carries someone
    bool priced = false;            // the frame computes a price
};

// The description of a code, or nullptr for a code that builds no frame.
const ServiceCode *serviceCode(int cod);

// Service types the program itself compares with (Tipo118, TipoAutomedica)
// come with the vehicle state words.
inline const QString OutcomeRegolare = QStringLiteral("REGOLARE");
inline const QString OutcomeInterrotta = QStringLiteral("INTERROTTA");

} // namespace quadrillo
