// The two message tables of the FlashDriver protocol. A schema lists the fields in the order of the
// parameters; "|" stands before the first output, which more inputs may follow.
#pragma once

#include "stp_transport/endpoint/message_table.h"

// What a host asks of a driver.
inline constexpr auto kFlashOperations = messageTable({
    {"asynchronous_erase", "bi:%lnum% | async:%num% "},
    {"blank_map",
     "bi:%lnum% block:%num% page_bytes:%num% | map:{count:%num% data:*(count)[%num%] } map_bytes:%num% "
     "einfo_set:%num% einfo:{id:%num% str:%str% } "},
    {"block_crc", "bi:%lnum% block:%num% einfo_set:%num% | einfo:{id:%num% str:%str% } crc:%lnum% "},
    {"block_erase_done", "bi:%lnum% block:%num% einfo_set:%num% | einfo:{id:%num% str:%str% } done:%num% "},
    {"block_erased", "bi:%lnum% block:%num% einfo_set:%num% | einfo:{id:%num% str:%str% } erased:%num% "},
    {"copy_to_flash",
     "bi:%lnum% block:%num% buf_start_addr:{} buf_end_addr:{} flash_start_addr:{} einfo_set:%num% | "
     "einfo:{id:%num% str:%str% } "},
    {"detect",
     "base:{} bi:%lnum% | detected:%num% algorithms_selected:%num% geometry_selected:%num% option:%str% "},
    {"driver_valid", "bi:%lnum% arch_info:{count:%num% data:*(count)[%num%] } | valid:%num% err_msg:%str% "},
    {"driver_version", "bi:%lnum% | str:%str% size:%num% einfo_set:%num% einfo:{id:%num% str:%str% } "},
    {"find_chip_in_db",
     "ti:%lnum% bank:%num% | device_detected:%num% algorithms_in:%num% geometry_in:%num% "
     "algorithms_selected:%num% geometry_selected:%num% userdir:%str% sitedir:%str% sitedefaultdir:%str% "},
    {"get_agent_size", "bi:%lnum% | size:%num% "},
    {"get_detect_rank", "| rank:%num% "},
    {"get_flash_type", "bi:%lnum% | ftype:%num% "},
    {"program_direct",
     "bi:%lnum% block:%num% buffer:{count:%num% data:*(count)[%num%] } start_addr:{} einfo_set:%num% | "
     "einfo:{id:%num% str:%str% } "},
    {"read_array",
     "bi:%lnum% address:{} size:%num% | data:{count:%num% data:*(count)[%num%] } einfo_set:%num% "
     "einfo:{id:%num% str:%str% } "},
    {"reset", "bi:%lnum% block:%num% einfo_set:%num% | einfo:{id:%num% str:%str% } "},
    {"start_block_erase", "bi:%lnum% block:%num% einfo_set:%num% | einfo:{id:%num% str:%str% } "},
    {"verify",
     "bi:%lnum% block:%num% buffer:{count:%num% data:*(count)[%num%] } einfo_set:%num% | einfo:{id:%num% "
     "str:%str% } good:%num% "},
});

// What a driver asks of its host.
inline constexpr auto kHostFunctions = messageTable({
    {"bank_clear", "bi:%lnum% "},
    {"block_erase_elapsed_s", "bi:%lnum% block:%num% | elapsed_s:%num% "},
    {"block_touched", "bi:%lnum% block:%num% | touched:%num% "},
    {"f2_block_address", "bi:%lnum% block:%num% | address:{} "},
    {"f2_block_count", "bi:%lnum% | count:%num% "},
    {"f2_block_offset", "bi:%lnum% block:%num% | offset:%num% "},
    {"f2_block_size", "bi:%lnum% block:%num% | size:%num% "},
    {"f2_block_valid", "bi:%lnum% block:%num% | valid:%num% "},
    {"f2_device_size", "bi:%lnum% | size:%num% "},
    {"get_agent_start_addr", "ti:%lnum% | addr:{} "},
    {"get_arch_info", "bi:%lnum% | arch_info:{count:%num% data:*(count)[%num%] } "},
    {"get_base_address", "bi:%lnum% | base_address:{} "},
    {"get_bi", "ti:%lnum% bank:%num% | bi:%lnum% "},
    {"get_blank_map",
     "bi:%lnum% block:%num% | buffer:{count:%num% data:*(count)[%num%] } bytes_copied:%num% "},
    {"get_block_alignment", "ti:%lnum% | block_alignment:%num% "},
    {"get_block_buffer",
     "bi:%lnum% block:%num% | buffer:{count:%num% data:*(count)[%num%] } bytes_copied:%num% "},
    {"get_block_erase_timeout_s", "bi:%lnum% | timeout_s:%num% "},
    {"get_chip_bits", "bi:%lnum% | chip_bits:%num% "},
    {"get_cpu_string", "ti:%lnum% | cpu_string:%str% "},
    {"get_device_bits", "bi:%lnum% | device_bits:%num% "},
    {"get_page_bytes", "bi:%lnum% block:%num% | page_bytes:%num% "},
    {"get_target_ram_bytes", "ti:%lnum% | bytes:%num% "},
    {"get_ti", "bi:%lnum% | ti:%lnum% "},
    {"get_timed_block", "bi:%lnum% | block:%num% "},
    {"is_bank_setup", "bi:%lnum% | setup:%num% "},
    {"is_big_endian", "ti:%lnum% | big_endian:%num% "},
    {"is_shadow_bank", "bi:%lnum% | shadow:%num% "},
    {"log_message", "ti:%lnum% str:%str% "},
    {"mark_bank_setup", "bi:%lnum% "},
    {"print_string", "ti:%lnum% bank:%num% str:%str% error:%num% verbose_only:%num% "},
    {"set_arch_info", "bi:%lnum% arch_info:{count:%num% data:*(count)[%num%] } "},
    {"set_big_endian", "ti:%lnum% big_endian:%num% "},
    {"set_block_buffer",
     "bi:%lnum% block:%num% buffer:{count:%num% data:*(count)[%num%] } | bytes_copied:%num% "},
    {"set_block_erase_timeout_s", "bi:%lnum% timeout_s:%num% "},
    {"set_device_ports", "bi:%lnum% device_width:%num% chip_width:%num% "},
    {"set_ebr",
     "bi:%lnum% i:%num% offset:%num% first_block:%num% block_count:%num% block_size:%num% valid:%num% "
     "page_bytes:%num% "},
    {"set_erased_val", "bi:%lnum% e_val:%num% "},
    {"set_status_message", "status:%str% "},
    {"start_block_timer", "bi:%lnum% block:%num% "},
    {"svc_flash_version", "| version:%num% "},
    {"target_clear_bp", "ti:%lnum% bpid:%num% "},
    {"target_pad_addr32", "ti:%lnum% addr32:%num% | address:{} "},
    {"target_ptr_bits", "ti:%lnum% einfo_set:%num% | einfo:{id:%num% str:%str% } bits:%num% "},
    {"target_read",
     "ti:%lnum% address:{} bits:%num% einfo_set:%num% | einfo:{id:%num% str:%str% } val:%lnum% "},
    {"target_readarray8",
     "ti:%lnum% address:{} size:%num% | data:{count:%num% data:*(count)[%num%] } einfo_set:%num% "
     "einfo:{id:%num% str:%str% } "},
    {"target_regread", "ti:%lnum% regname:%str% einfo_set:%num% | einfo:{id:%num% str:%str% } val:%lnum% "},
    {"target_regwrite",
     "ti:%lnum% regname:%str% data:%lnum% is_addr:%num% einfo_set:%num% | einfo:{id:%num% str:%str% } "},
    {"target_run",
     "ti:%lnum% agent:{start_addr:{} finish_addr:{} agent_size:%num% safe_begin:{} safe_length:%num% "
     "wait_cycle_begin_off:%num% wait_cycle_size:%num% timeout_ms:%num% } einfo_set:%num% | einfo:{id:%num% "
     "str:%str% } "},
    {"target_set_bp",
     "ti:%lnum% address:{} bits:%num% einfo_set:%num% | einfo:{id:%num% str:%str% } id:%num% "},
    {"target_write",
     "ti:%lnum% address:{} bits:%num% data:%lnum% einfo_set:%num% | einfo:{id:%num% str:%str% } "},
    {"target_writearray16",
     "ti:%lnum% address:{} data:{count:%num% data:*(count)[%num%] } instructions:%num% blockwrite:%num% "
     "einfo_set:%num% | einfo:{id:%num% str:%str% } "},
    {"target_writearray32",
     "ti:%lnum% address:{} data:{count:%num% data:*(count)[%num%] } instructions:%num% blockwrite:%num% "
     "einfo_set:%num% | einfo:{id:%num% str:%str% } "},
    {"target_writearray8",
     "ti:%lnum% address:{} data:{count:%num% data:*(count)[%num%] } instructions:%num% blockwrite:%num% "
     "einfo_set:%num% | einfo:{id:%num% str:%str% } "},
    {"unlock_blocks_enabled", "bi:%lnum% | unlock:%num% "},
});
