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

struct FrameDescription {
    int cod = 0;
    const char *serviceTitle = "";
    const char *placeTitle = "Dati intervento";
    const char *destinationTitle = "Destinazione";
    const char *freeTitle = "Libero";
    const char *endTitle = "Fine servizio";
    std::vector<const char *> hidden;     // control names, or "@row" for a whole row
    std::vector<const char *> disabled;
    std::vector<std::pair<const char *, const char *>> captions;
    std::vector<std::pair<const char *, const char *>> hints;   // tooltips of this code
    std::vector<const char *> orari;      // actions copied into "&Orari"
    std::vector<const char *> menu118;    // actions copied into "&118"
    std::vector<const char *> utilita;    // actions copied into "&Utilità"
    bool operationalVehicles = false;     // the operational list, besides the whole park
    bool fillCrew = false;                // an operational vehicle brings its crew and position
    bool clientAndDae = false;            // ... and the client of its agreement, the DAE flag
    bool agreementClients = false;        // the client list holds the 118 agreements only
    bool costEditable = false;
    bool loadedNeedsRegolare = false;     // F8 and F9 only with the outcome "REGOLARE"
    PlaceRule place = PlaceRule::NumberOnly;
    PlaceTrigger placeTrigger = PlaceTrigger::StreetOrNumber;
    bool registeredCaption = false;       // "&Registrati" instead of "&Trasportati"
    std::vector<const char *> priceOnLeave;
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

} // namespace quadrillo
