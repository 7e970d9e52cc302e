-- Quadrillo 5.0: a shift under way, for trying the program on the demo
-- register (run after demo.sql; only the demo installation loads it).
-- Six people present, two ambulances in service with their crews, three
-- services already recorded.
INSERT INTO orari_presenza_personale (matricola, ingresso, uscita) VALUES
  (1, NOW() - INTERVAL 3 HOUR, NULL),
  (2, NOW() - INTERVAL 3 HOUR, NULL),
  (3, NOW() - INTERVAL 2 HOUR, NULL),
  (4, NOW() - INTERVAL 2 HOUR, NULL),
  (6, NOW() - INTERVAL 1 HOUR, NULL),
  (8, NOW() - INTERVAL 1 HOUR, NULL);

-- A1 waits at the seat, A2 at a standby point.
INSERT INTO orari_disponibilita_mezzi (id_orari, inizio, fine, tipo, convenzione, mezzo, motivo_stacco, stato, posizione, note) VALUES
  (1, NOW() - INTERVAL 3 HOUR, NULL, '118', 'H24', 'A1', NULL, 'LIBERO', 'SEDE', NULL),
  (2, NOW() - INTERVAL 2 HOUR, NULL, '118', 'H16', 'A2', NULL, 'LIBERO', 'PIAZZA MERCATO', NULL);

INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, cs, milite, milite2, centralino, m_dae, inizio, fine) VALUES
  (1, 'BIANCHI LUCA', 'ROSSI MARIO', 'VERDI ANNA', NULL, 'RICCI PAOLO', 'DAE-0412', NOW() - INTERVAL 3 HOUR, NULL),
  (2, 'RUSSO FRANCESCA', 'COLOMBO GIULIA', NULL, NULL, 'RICCI PAOLO', 'DAE-0611', NOW() - INTERVAL 2 HOUR, NULL);

INSERT INTO servizi (num, tipo, cliente, num118, stato, luogo, luogo_citta, motivo, destinaz, destinaz_citta, cs, autista, milite, centralino, ora_posto, ora_caric, ora_dest, ora_lib, km, mezzo, trasp_a, trasp_r, data_serv, ora_serv, ora_part, ora_rientro, ora_fine, deleted, pagato, luogo_partenza) VALUES
  (1, '118', '118 H24', '1204567', 'REGOLARE', 'VIA ROMA 12', 'TRADATE (VA)', 'MALORE', 'H. CIVILE', 'VARESE (VA)', 'ROSSI MARIO', 'BIANCHI LUCA', 'VERDI ANNA', 'RICCI PAOLO', '08.14', '08.31', '08.52', '09.10', 24, 'A1', 'GIALLO', 'VERDE', CURDATE(), '08.02', '08.05', '09.12', '09.30', 0, 0, 'SEDE'),
  (2, '118', '118 H16', '1204601', 'NON TRASPORTATO', 'VIA MANZONI 3', 'SARONNO (VA)', 'CADUTA', NULL, NULL, 'COLOMBO GIULIA', 'RUSSO FRANCESCA', NULL, 'RICCI PAOLO', '09.40', NULL, NULL, '10.05', 9, 'A2', 'VERDE', NULL, CURDATE(), '09.28', '09.30', '10.06', '10.20', 0, 0, 'PIAZZA MERCATO'),
  (3, 'TRASPORTO', 'BRAMBILLA GIUSEPPE', NULL, 'REGOLARE', 'VIA GARIBALDI 7', 'TRADATE (VA)', 'VISITA', 'H. MAGGIORE', 'BUSTO ARSIZIO (VA)', 'ROSSI MARIO', 'BIANCHI LUCA', NULL, 'RICCI PAOLO', '10.40', '10.45', '11.10', '11.50', 31, 'A1', NULL, NULL, CURDATE(), '10.30', '10.32', '11.52', '12.15', 0, 0, 'SEDE');

INSERT INTO trasport (id_servizio, num, nominativo, indirizzo, cap, paese, datan, socio, luogon) VALUES
  (1, 1, 'FERRARI GIUSEPPE', 'VIA ROMA 12', 21049, 'TRADATE', '1941-02-17', 0, 'TRADATE'),
  (3, 3, 'GALLI ROSA', 'VIA GARIBALDI 7', 21049, 'TRADATE', '1950-06-30', 1, 'VARESE');

UPDATE sequence SET id = 3;

-- The SMS archive of the shift (SMS handling is on in the demo): two messages
-- received, one of them still unread, and three sent by the desk, the last
-- still waiting for the SMS daemon.
INSERT INTO inbox (`number`, phone, `text`, smsdate, insertdate, processed) VALUES
  ('3401120002', '+390000000000', 'A2 in sosta in piazza Mercato, equipaggio completo.',
   NOW() - INTERVAL 110 MINUTE, NOW() - INTERVAL 110 MINUTE, 1),
  ('3331234567', '+390000000000', 'Domani copro io il turno della sera. Colombo',
   NOW() - INTERVAL 25 MINUTE, NOW() - INTERVAL 25 MINUTE, 0);
INSERT INTO outbox (`number`, phone, `text`, insertdate, processed, processed_date, error) VALUES
  ('3401120001', '+390000000000', 'Turno iniziato: A1 in sede, A2 in sosta in piazza Mercato.',
   NOW() - INTERVAL 3 HOUR, 1, NOW() - INTERVAL 3 HOUR, 0),
  ('3401120002', '+390000000000', 'Spostarsi in piazza Mercato per la copertura della zona nord.',
   NOW() - INTERVAL 2 HOUR, 1, NOW() - INTERVAL 2 HOUR, 0),
  ('3401120001', '+390000000000', 'Rientro in sede previsto per le 20.00.', NOW() - INTERVAL 5 MINUTE, 0, NULL, 0);
