-- Brings a quadrillo_5 made by an earlier creation script to the layout a
-- Galera cluster needs: a primary key on versione, and change counters of one
-- row per list and server (the triggers bump the row of the server written
-- to, so that desks on different nodes never update the same row). Run it
-- once, with an administrator's account, on the single server before the
-- cluster is built from it (or on any node of a running cluster), with the
-- database client:
--   mariadb --defaults-extra-file=ADMIN.cnf quadrillo_5 < data/schema/upgrade-cluster.sql
-- Desks of this version read either layout; run it again and it changes nothing.
DELIMITER //
CREATE PROCEDURE add_cluster_keys()
MODIFIES SQL DATA
BEGIN
  IF NOT EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = DATABASE()
                 AND table_name = 'versione' AND column_name = 'id') THEN
    ALTER TABLE versione ADD id INT NOT NULL AUTO_INCREMENT, ADD PRIMARY KEY (id);
  END IF;
  IF NOT EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = DATABASE()
                 AND table_name = 'change_counter' AND column_name = 'server') THEN
    ALTER TABLE change_counter ADD server VARCHAR(100) NOT NULL DEFAULT '' AFTER list,
      DROP PRIMARY KEY, ADD PRIMARY KEY (list, server);
  END IF;
END//
CALL add_cluster_keys()//
DROP PROCEDURE add_cluster_keys//
DROP PROCEDURE IF EXISTS bump_change_counter//
CREATE PROCEDURE bump_change_counter(IN which VARCHAR(20))
MODIFIES SQL DATA
BEGIN
  DECLARE here VARCHAR(100) DEFAULT LEFT(CONCAT(@@hostname, ':', @@port), 100);
  UPDATE change_counter SET counter = counter + 1 WHERE list = which AND server = here;
  IF ROW_COUNT() = 0 THEN
    INSERT INTO change_counter (list, server, counter) VALUES (which, here, 1)
      ON DUPLICATE KEY UPDATE counter = counter + 1;
  END IF;
END//
DROP TRIGGER IF EXISTS cc_servizi_insert//
CREATE TRIGGER cc_servizi_insert AFTER INSERT ON servizi
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('services');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_servizi_update//
CREATE TRIGGER cc_servizi_update AFTER UPDATE ON servizi
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('services');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_servizi_delete//
CREATE TRIGGER cc_servizi_delete AFTER DELETE ON servizi
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('services');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_trasport_insert//
CREATE TRIGGER cc_trasport_insert AFTER INSERT ON trasport
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('services');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_trasport_update//
CREATE TRIGGER cc_trasport_update AFTER UPDATE ON trasport
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('services');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_trasport_delete//
CREATE TRIGGER cc_trasport_delete AFTER DELETE ON trasport
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('services');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_odm_insert//
CREATE TRIGGER cc_odm_insert AFTER INSERT ON orari_disponibilita_mezzi
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('vehicles');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_odm_update//
CREATE TRIGGER cc_odm_update AFTER UPDATE ON orari_disponibilita_mezzi
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('vehicles');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_odm_delete//
CREATE TRIGGER cc_odm_delete AFTER DELETE ON orari_disponibilita_mezzi
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('vehicles');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_ode_insert//
CREATE TRIGGER cc_ode_insert AFTER INSERT ON orari_disponibilita_equipaggio
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('crews');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_ode_update//
CREATE TRIGGER cc_ode_update AFTER UPDATE ON orari_disponibilita_equipaggio
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('crews');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_ode_delete//
CREATE TRIGGER cc_ode_delete AFTER DELETE ON orari_disponibilita_equipaggio
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('crews');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_opp_insert//
CREATE TRIGGER cc_opp_insert AFTER INSERT ON orari_presenza_personale
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('attendance');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_opp_update//
CREATE TRIGGER cc_opp_update AFTER UPDATE ON orari_presenza_personale
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('attendance');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_opp_delete//
CREATE TRIGGER cc_opp_delete AFTER DELETE ON orari_presenza_personale
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('attendance');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_inbox_insert//
CREATE TRIGGER cc_inbox_insert AFTER INSERT ON inbox
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('sms');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_inbox_update//
CREATE TRIGGER cc_inbox_update AFTER UPDATE ON inbox
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('sms');
  END IF;
END//
DROP TRIGGER IF EXISTS cc_inbox_delete//
CREATE TRIGGER cc_inbox_delete AFTER DELETE ON inbox
FOR EACH ROW
BEGIN
  IF @quadrillo_bulk_load IS NULL THEN
    CALL bump_change_counter('sms');
  END IF;
END//
DELIMITER ;
