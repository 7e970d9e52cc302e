-- Brings a quadrillo_5 made by an earlier creation script to the index that
-- answers a period's totals of the service list (count, cancelled, km) from
-- the index alone, instead of reading every service of the register. Run it
-- once, with an administrator's account, with the database client:
--   mariadb --defaults-extra-file=ADMIN.cnf quadrillo_5 < data/schema/upgrade-totals.sql
-- Desks of this version work with or without it; run it again and it changes nothing.
DELIMITER //
CREATE PROCEDURE add_totals_index()
MODIFIES SQL DATA
BEGIN
  IF NOT EXISTS (SELECT 1 FROM information_schema.statistics WHERE table_schema = DATABASE()
                 AND table_name = 'servizi' AND index_name = 'idx_servizi_totals') THEN
    ALTER TABLE servizi ADD KEY idx_servizi_totals (data_serv, deleted, km);
  END IF;
END//
CALL add_totals_index()//
DROP PROCEDURE add_totals_index//
DELIMITER ;
