#pragma once
// What one service code shows and does in the shared service frame. Private
// to the frame's own sources.
#include "services/Address.h"

#include <utility>
#include <vector>

namespace quadrillo {

// Which of the street and number edits rebuild the place or the destination
// when left.
enum class PlaceTrigger {
    StreetOrNumber,   // leaving either
    Number,           // leaving the number only
    Never,            // the address edits store nothing
};

// A row of a panel (its caption, input and buttons) or a whole panel, as the
// descriptions hide, disable, caption and price by it. ServiceFrame::widgets
// says which controls each one is.
enum class Part {
    // crew and vehicle
    OperationalVehicle, CrewLeader, Escort, SecondEscort,
    // request
    Num118, Client, NewClient, RequestTime, TransportTo, Departure, Template, Dae,
    // place
    PickUpKind, Crossing, Hospital, PickUpPicker, Reason, References, OnSite, Map,
    // destination
    TransportedBox, DestinationKind, Waiting, TransportCode, DestinationHospital, DestinationPicker,
    DestinationAddress, DestinationTown, DestinationPanel,
    // outcome and return
    Outcome, Loaded, MedicalTeam, Patients, Free, Km, Back, HoursStopped, MemberDiscount,
    // third column
    Persons, OtherVehicles, Msa, Msb, Position, StandbyPoint, DetachReason, End, EndKey, Summary, Sms,
};

// The frame's actions, as the menus of "&Missione" take them.
enum class FrameAction {
    Departure, OnSite, Loaded, AtDestination, Free, Back, End,   // the phase times, F6 to F12
    OperationalVehicles, ParkVehicles, Persons, Summary118,
};

struct FrameDescription {
    int cod = 0;
    const char *serviceTitle = "";
    const char *placeTitle = "Dati intervento";
    const char *destinationTitle = "Destinazione";
    const char *freeTitle = "Libero";
    const char *endTitle = "Fine servizio";
    std::vector<Part> hidden;
    std::vector<Part> disabled;           // the inputs and buttons of the row
    std::vector<std::pair<Part, const char *>> captions;   // the row's label (or its check box)
    std::vector<std::pair<Part, const char *>> hints;      // tooltips of the row's input
    std::vector<FrameAction> orari;       // actions copied into "&Orari"
    std::vector<FrameAction> menu118;     // actions copied into "&118"
    std::vector<FrameAction> utilita;     // actions copied into "&Utilità"
    bool operationalVehicles = false;     // the operational list, besides the whole park
    bool fillCrew = false;                // an operational vehicle brings its crew and position
    bool clientAndDae = false;            // ... and the client of its agreement, the DAE flag
    bool agreementClients = false;        // the client list holds the 118 agreements only
    bool costEditable = false;
    bool loadedNeedsRegolare = false;     // F8 and F9 only with the outcome "REGOLARE"
    PlaceRule place = PlaceRule::NumberOnly;
    PlaceTrigger placeTrigger = PlaceTrigger::StreetOrNumber;
    bool registeredCaption = false;       // "&Registrati" instead of "&Trasportati"
    std::vector<Part> priceOnLeave;       // leaving the row's input recomputes the price
    bool priceOnBuild = false;
    bool priceOnSconto = false;
    bool priceOnClient = false;
    bool priceAfterPersons = false;       // whenever the persons dialog closes
    bool priceWhenTwoOrMore = false;      // when the dialog leaves two or more persons

    // Places and the people who ask for the service.
    bool newClient = false;               // the new-client button beside the client
    bool templates = false;               // "Completa da modello :"
    bool placeKinds = false;              // pick-up and destination as "Indirizzo" or "Ospedale"
    bool pickUpHospitalFirst = false;     // a new record starts with the pick-up as a hospital
    bool destinationPicker = false;       // the hospital picker of the destination
    bool transportedBox = false;          // "Trasportato" shows the destination (standby)

    // Mission frames.
    bool outcomeRules = false;            // the outcome shows or clears the transport part
    bool colourCodes = false;             // colour codes coloured, white and black refused as dispatch code
    bool availability = false;            // "Disponibilità :" after the mission
    bool standbyPoints = false;           // "Colonnina :" lists the standby points
    bool crossingHides = false;           // the crossing edit shows only with its box ticked
    bool summary = false;                 // "Chiusura missione"
    bool sms = false;                     // "Invia SMS"
    bool map = false;                     // the map button of the place
};

// Every service code's description (services/ui/FrameDescriptions.cpp).
std::vector<FrameDescription> makeDescriptions();

} // namespace quadrillo
